/*
 * Takes the command lines of the three registry operations apart into their argument structs. Each
 * parser reads the key path from the first argument, then lets a shared walker go through the rest
 * and call back for every option except the view ones. The callback fetches an option's argument
 * from the walker, which moves the walker on. Conflicts between options are tested after the walk,
 * so their order does not matter.
 */
#include "RegArguments.h"

#include <cctype>
#include <functional>

#include "RegError.h"
#include "win/Constants.h"

namespace cvprefix {

namespace {

// The cast matters: tolower is undefined for a negative char, which a UTF-8 byte can be.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Counts the bytes that are not continuation bytes (10xxxxxx): "é" is C3 A9, and only C3 counts,
// so the length is 1.
std::size_t Utf8Length(const std::string& text) {
  std::size_t count = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

// Walks the options after the key. `handle` gets each option's lower-cased
// name (without '/' or '-'), takes its argument through TakeArgument and
// returns false for an option the operation does not know. /reg:32 and
// /reg:64 are common to all: one of them, once.
class OptionWalker {
 public:
  // Only a reference is kept, so the list has to outlive the walker. The empty test is what makes
  // Key() valid.
  explicit OptionWalker(const std::vector<std::string>& arguments) : Arguments(arguments) {
    if (Arguments.empty()) throw ERegSyntaxError();
  }

  const std::string& Key() const { return Arguments.front(); }

  void Walk(const std::function<bool(const std::string& name)>& handle) {
    // Index is a member so that TakeArgument can step it over an option's argument; the loop then
    // goes on behind it.
    for (Index = 1; Index < Arguments.size(); ++Index) {
      const std::string& argument = Arguments[Index];
      // A lone "/" or "-" has no name and is refused, as is a second plain argument after the key.
      if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) throw ERegSyntaxError();
      std::string name = Lower(argument.substr(1));
      if (name == "reg:32" || name == "reg:64") {
        if (ViewGiven) throw ERegSyntaxError();
        ViewGiven = true;
        View = name == "reg:32" ? win::KEY_WOW64_32KEY : win::KEY_WOW64_64KEY;
        continue;
      }
      if (!handle(name)) throw ERegSyntaxError();
    }
  }

  // The argument of the current option, whatever it looks like.
  std::string TakeArgument() {
    // With "KEY /v /f" the value name is "/f", and no /f option is seen.
    if (Index + 1 >= Arguments.size()) throw ERegSyntaxError();
    return Arguments[++Index];
  }

  // An empty string also fills the slot, so /v "" followed by /v x is refused.
  template <typename T>
  void SetOnce(std::optional<T>& slot, T value) {
    if (slot) throw ERegSyntaxError();
    slot = std::move(value);
  }

  static void SetOnce(bool& flag) {
    if (flag) throw ERegSyntaxError();
    flag = true;
  }

  win::REGSAM ChosenView() const { return View; }

 private:
  const std::vector<std::string>& Arguments;
  std::size_t Index = 1;
  bool ViewGiven = false;
  // The 64-bit view holds unless /reg:32 is given. ViewGiven is separate because this default
  // could not show whether the user chose it.
  win::REGSAM View = win::KEY_WOW64_64KEY;
};

}  // namespace

bool IsHelpOption(const std::string& argument) {
  if (argument == "--help") return true;
  return argument.size() == 2 && (argument[0] == '/' || argument[0] == '-') &&
         (argument[1] == '?' || argument[1] == 'h' || argument[1] == 'H');
}

RegQueryArguments ParseRegQueryArguments(const std::vector<std::string>& arguments) {
  OptionWalker walker(arguments);
  RegQueryArguments result;
  result.Key = ParseRegKeyPath(walker.Key());
  bool valueEmpty = false;
  walker.Walk([&](const std::string& name) {
    if (name == "v")
      walker.SetOnce(result.ValueName, walker.TakeArgument());
    else if (name == "ve")
      OptionWalker::SetOnce(valueEmpty);
    else if (name == "s")
      OptionWalker::SetOnce(result.Recurse);
    else
      return false;
    return true;
  });
  // Turning /ve into an empty value name only now lets SetOnce refuse /v together with /ve in
  // either order.
  if (valueEmpty) walker.SetOnce(result.ValueName, std::string());
  result.View = walker.ChosenView();
  return result;
}

RegAddArguments ParseRegAddArguments(const std::vector<std::string>& arguments) {
  OptionWalker walker(arguments);
  RegAddArguments result;
  result.Key = ParseRegKeyPath(walker.Key());
  bool valueEmpty = false;
  walker.Walk([&](const std::string& name) {
    if (name == "v")
      walker.SetOnce(result.ValueName, walker.TakeArgument());
    else if (name == "ve")
      OptionWalker::SetOnce(valueEmpty);
    else if (name == "t")
      walker.SetOnce(result.Type, walker.TakeArgument());
    else if (name == "d")
      walker.SetOnce(result.Data, walker.TakeArgument());
    else if (name == "s")
      walker.SetOnce(result.Separator, walker.TakeArgument());
    else if (name == "f")
      OptionWalker::SetOnce(result.Force);
    else
      return false;
    return true;
  });
  if (valueEmpty) walker.SetOnce(result.ValueName, std::string());
  // Counts characters, not bytes: "é" passes here, and RunRegAdd then checks that it is one byte
  // in the prefix's code page.
  if (result.Separator && Utf8Length(*result.Separator) != 1) throw ERegSyntaxError();
  result.View = walker.ChosenView();
  return result;
}

RegDeleteArguments ParseRegDeleteArguments(const std::vector<std::string>& arguments) {
  OptionWalker walker(arguments);
  RegDeleteArguments result;
  result.Key = ParseRegKeyPath(walker.Key());
  bool valueEmpty = false;
  walker.Walk([&](const std::string& name) {
    if (name == "v")
      walker.SetOnce(result.ValueName, walker.TakeArgument());
    else if (name == "ve")
      OptionWalker::SetOnce(valueEmpty);
    else if (name == "va")
      OptionWalker::SetOnce(result.AllValues);
    else if (name == "f")
      OptionWalker::SetOnce(result.Force);
    else
      return false;
    return true;
  });
  if (valueEmpty) walker.SetOnce(result.ValueName, std::string());
  // Runs after /ve has been turned into a value name, so /va is refused beside /ve as well as
  // beside /v.
  if (result.ValueName && result.AllValues) throw ERegSyntaxError();
  result.View = walker.ChosenView();
  return result;
}

}  // namespace cvprefix
