// "reg add": creates the key and, when a value is named or data given, sets
// it. Unlike Wine's reg, everything is checked before the registry changes,
// and a bare "reg add KEY" leaves an existing default value alone.
#include <ostream>

#include "RegDataParser.h"
#include "RegError.h"
#include "RegKeyReader.h"
#include "RegOperations.h"
#include "RegQueryOutput.h"
#include "win/Api.h"
#include "win/SysErrorMessage.h"

namespace cvprefix {

namespace {

constexpr win::LONG Success = static_cast<win::LONG>(win::ERROR_SUCCESS);

}  // namespace

int RunRegAdd(const RegAddArguments& arguments, RegSession& session) {
  std::optional<win::DWORD> type = arguments.Type ? RegTypeFromName(*arguments.Type) : win::REG_SZ;
  if (!type) throw ERegError("Unsupported registry data type [" + *arguments.Type + "]");

  session.OpenPrefix(true);
  const AnsiConverter& text = session.Text();
  std::string subKey = text.FromUtf8(arguments.Key.SubKey);
  std::string valueName = text.FromUtf8(arguments.ValueName.value_or(""));
  std::optional<char> separator;
  if (arguments.Separator) {
    std::string ansi = text.FromUtf8(*arguments.Separator);
    // A character of two bytes in a double-byte code page cannot part strings.
    if (ansi.size() != 1) throw ERegSyntaxError();
    separator = ansi[0];
  }
  std::optional<std::string> data;
  if (arguments.Data) data = text.FromUtf8(*arguments.Data);
  std::vector<win::BYTE> bytes = ParseRegData(*type, data, separator, text.CodePage());

  OpenedKey key;
  if (key.Create(arguments.Key.Root, subKey, win::KEY_READ | win::KEY_WRITE | arguments.View) != Success)
    throw ERegError("Unable to access or create the specified registry key");
  if (arguments.SetsValue()) {
    if (!arguments.Force && QueryValue(key.Handle(), valueName) &&
        !session.Confirm("The registry value '" + DisplayValueName(valueName) +
                         "' already exists. Do you want to overwrite it? (Yes|No)"))
      return 0;
    win::LONG result =
        win::RegSetValueEx(key.Handle(), valueName, 0, *type, bytes.data(), static_cast<win::DWORD>(bytes.size()));
    if (result != Success)
      throw ERegError("Unable to set the registry value: " + win::SysErrorMessage(static_cast<win::DWORD>(result)));
  }
  key.Close();
  session.Save();
  session.Io.Out << "reg: The operation completed successfully\n";
  return 0;
}

}  // namespace cvprefix
