// "reg query": a key's values and subkeys, one value, or (with /s) either of
// them through the whole tree, laid out line for line as Wine's reg does.
#include "RegError.h"
#include "RegKeyReader.h"
#include "RegOperations.h"
#include "RegQueryOutput.h"
#include "win/Api.h"

namespace cvprefix {

namespace {

constexpr win::LONG Success = static_cast<win::LONG>(win::ERROR_SUCCESS);

class QueryPrinter {
 public:
  QueryPrinter(RegSession& session, win::REGSAM view) : Session(session), View(view) {}

  // Without /s: the values under a heading, then the subkeys' names. With
  // /s: every key below gets its heading and values, even when it has none.
  void All(win::HKEY key, const std::string& path, bool recurse, bool recursing) {
    std::vector<RegValue> values = Values(key);
    bool heading = !values.empty() || recursing;
    if (heading) Session.Print(path + "\n");
    for (const RegValue& value : values) Session.Print(FormatRegValueLine(value.Name, value.Type, value.Data));
    if (heading) Session.Print("\n");
    for (const std::string& name : SubkeyNames(key)) {
      std::string subPath = path + "\\" + name;
      if (!recurse) {
        Session.Print(subPath + "\n");
        continue;
      }
      OpenedKey subkey;
      if (subkey.Open(key, name, win::KEY_READ | View) == Success) All(subkey.Handle(), subPath, true, true);
    }
  }

  // /v or /ve with /s: each key that has the value.
  void ValueInTree(win::HKEY key, const std::string& path, const std::string& name) {
    if (std::optional<RegValue> value = QueryValue(key, name)) {
      Session.Print(path + "\n" + FormatRegValueLine(name, value->Type, value->Data) + "\n");
      ++Matches;
    }
    for (const std::string& subName : SubkeyNames(key)) {
      OpenedKey subkey;
      if (subkey.Open(key, subName, win::KEY_READ | View) == Success)
        ValueInTree(subkey.Handle(), path + "\\" + subName, name);
    }
  }

  int MatchCount() const { return Matches; }

 private:
  RegSession& Session;
  win::REGSAM View;
  int Matches = 0;
};

}  // namespace

int RunRegQuery(const RegQueryArguments& arguments, RegSession& session) {
  session.OpenPrefix(false);
  const AnsiConverter& text = session.Text();
  std::string path = text.FromUtf8(arguments.Key.FullName());
  OpenedKey key;
  if (key.Open(arguments.Key.Root, text.FromUtf8(arguments.Key.SubKey), win::KEY_READ | arguments.View) != Success)
    throw ERegError("Unable to find the specified registry key");

  QueryPrinter printer(session, arguments.View);
  if (!arguments.ValueName) {
    session.Print("\n");
    printer.All(key.Handle(), path, arguments.Recurse, false);
    return 0;
  }
  std::string name = text.FromUtf8(*arguments.ValueName);
  if (arguments.Recurse) {
    session.Print("\n");
    printer.ValueInTree(key.Handle(), path, name);
    session.Print("Search complete. Number of matches found: " + std::to_string(printer.MatchCount()) + "\n");
    return 0;
  }
  std::optional<RegValue> value = QueryValue(key.Handle(), name);
  // A default value that is not set is shown as such, not as an error; Wine's
  // reg ends that output without the blank line.
  if (!value && !name.empty()) throw ERegError("Unable to find the specified registry value");
  session.Print("\n" + path + "\n" +
                (value ? FormatRegValueLine(name, value->Type, value->Data) + "\n" : FormatDefaultNotSetLine()));
  return 0;
}

}  // namespace cvprefix
