// "reg delete": a key with everything below it, one value, or all values of
// a key. What is to be deleted must exist before the question is asked, and
// the root of a hive is never deleted (Wine's reg empties it).
#include <ostream>

#include "RegError.h"
#include "RegKeyReader.h"
#include "RegOperations.h"
#include "RegQueryOutput.h"
#include "win/Api.h"
#include "win/SysErrorMessage.h"

namespace cvprefix {

namespace {

constexpr win::LONG Success = static_cast<win::LONG>(win::ERROR_SUCCESS);

// Subkeys first: a key is deleted once it has none left. Each key is deleted
// through its own handle, so what goes is exactly the key that was opened in
// the chosen view and emptied, wherever the view led. A link key below is
// deleted itself; what it points to stays.
class TreeDeleter {
 public:
  TreeDeleter(const AnsiConverter& text, win::REGSAM view) : Text(text), View(view) {}

  void Delete(win::HKEY key, const std::string& path) {
    for (const std::string& name : SubkeyNames(key)) {
      std::string subPath = path + "\\" + name;
      OpenedKey subkey;
      win::LONG result = subkey.Open(key, name, win::KEY_READ | View, win::REG_OPTION_OPEN_LINK);
      if (result != Success) Fail(subPath, result);
      Delete(subkey.Handle(), subPath);
    }
    if (win::LONG result = win::RegDeleteKey(key, ""); result != Success) Fail(path, result);
  }

 private:
  [[noreturn]] void Fail(const std::string& path, win::LONG result) const {
    throw ERegError("Unable to delete the registry key '" + Text.ToUtf8(path) +
                    "': " + win::SysErrorMessage(static_cast<win::DWORD>(result)));
  }

  const AnsiConverter& Text;
  win::REGSAM View;
};

}  // namespace

int RunRegDelete(const RegDeleteArguments& arguments, RegSession& session) {
  if (arguments.DeletesKey() && arguments.Key.SubKey.empty())
    throw ERegError("A root key cannot be deleted (" + arguments.Key.RootName + ")");

  session.OpenPrefix(false);
  const AnsiConverter& text = session.Text();
  std::string subKey = text.FromUtf8(arguments.Key.SubKey);
  std::string path = text.FromUtf8(arguments.Key.FullName());
  OpenedKey key;
  if (key.Open(arguments.Key.Root, subKey, win::KEY_READ | win::KEY_SET_VALUE | arguments.View) != Success)
    throw ERegError("Unable to find the specified registry key");

  if (arguments.ValueName) {
    std::string name = text.FromUtf8(*arguments.ValueName);
    if (!QueryValue(key.Handle(), name)) throw ERegError("Unable to find the specified registry value");
    if (!arguments.Force && !session.Confirm("Are you sure you want to delete the registry value '" +
                                             DisplayValueName(name) + "'? (Yes|No)"))
      return 0;
    win::LONG result = win::RegDeleteValue(key.Handle(), name);
    if (result != Success)
      throw ERegError("Unable to delete the registry value: " + win::SysErrorMessage(static_cast<win::DWORD>(result)));
  } else if (arguments.AllValues) {
    if (!arguments.Force &&
        !session.Confirm("Are you sure you want to delete all registry values in '" + path + "'? (Yes|No)"))
      return 0;
    for (const RegValue& value : Values(key.Handle())) {
      win::LONG result = win::RegDeleteValue(key.Handle(), value.Name);
      if (result != Success)
        throw ERegError("Unable to delete the registry value '" + text.ToUtf8(DisplayValueName(value.Name)) +
                        "': " + win::SysErrorMessage(static_cast<win::DWORD>(result)));
    }
  } else {
    if (!arguments.Force &&
        !session.Confirm("Are you sure you want to delete the registry key '" + path + "'? (Yes|No)"))
      return 0;
    TreeDeleter(text, arguments.View).Delete(key.Handle(), path);
  }
  session.Save();
  session.Io.Out << "reg: The operation completed successfully\n";
  return 0;
}

}  // namespace cvprefix
