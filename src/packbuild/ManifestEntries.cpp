// The installing entries other than files: [[dirs]], [[icons]], [[ini]],
// [[registry]], [[installdelete]], [[uninstalldelete]], [[run]] and
// [[uninstallrun]]. Their strings are stored as written (constants and all);
// only the readable forms of numbers, flags and binary fields are turned
// into their stored values here.
#include <cctype>
#include <limits>

#include "packbuild/ManifestSections.h"
#include "win/Constants.h"

namespace packbuild {

namespace {

using package::TDeleteEntry;
using package::TDirEntry;
using package::TIconEntry;
using package::TIniEntry;
using package::TRegistryEntry;
using package::TRunEntry;

// In this and the following tables the left side is the spelling the manifest accepts and the
// right side the value stored in the entry. A new option needs a row here before a manifest can
// use it.
constexpr TNamed<package::TDirOption> DirFlags[] = {{"KeepOnUninstall", package::diKeepOnUninstall},
                                                    {"RemoveAtEnd", package::diRemoveAtEnd},
                                                    {"AlwaysRemove", package::diAlwaysRemove}};
constexpr TNamed<package::TIconOption> IconFlags[] = {{"KeepOnUninstall", package::icKeepOnUninstall},
                                                      {"OnlyIfTargetExists", package::icOnlyIfTargetExists},
                                                      {"LookupAppPaths", package::icLookupAppPaths}};
// inHasValue has no row on purpose of the format: it is set by giving a Value, not by naming a
// flag.
constexpr TNamed<package::TIniOption> IniFlags[] = {
    {"WriteOnlyIfMissing", package::inWriteOnlyIfMissing},
    {"UninstallDeleteIniEntry", package::inUninstallDeleteIniEntry},
    {"UninstallDeleteIniSection", package::inUninstallDeleteIniSection},
    {"UninstallDeleteEmptyIniSection", package::inUninstallDeleteEmptyIniSection}};
constexpr TNamed<package::TRegistryOption> RegistryFlags[] = {
    {"WriteValueOnlyIfMissing", package::rgWriteValueOnlyIfMissing},
    {"UninstallDeleteValue", package::rgUninstallDeleteValue},
    {"UninstallEmptyValue", package::rgUninstallEmptyValue},
    {"UninstallDeleteKeyTree", package::rgUninstallDeleteKeyTree},
    {"UninstallDeleteKeyIfEmpty", package::rgUninstallDeleteKeyIfEmpty},
    {"KeepExistingStringType", package::rgKeepExistingStringType},
    {"DeleteKey", package::rgDeleteKey},
    {"DeleteValue", package::rgDeleteValue},
    {"NoError", package::rgNoError},
    {"NoCreateKey", package::rgNoCreateKey}};
constexpr TNamed<package::TRunOption> RunFlags[] = {{"ShellExec", package::ruShellExec},
                                                    {"SkipIfMissing", package::ruSkipIfMissing},
                                                    {"OnFinishedPage", package::ruOnFinishedPage},
                                                    {"Unchecked", package::ruUnchecked},
                                                    {"NotWhenSilent", package::ruNotWhenSilent},
                                                    {"OnlyWhenSilent", package::ruOnlyWhenSilent},
                                                    {"WizardHidden", package::ruWizardHidden}};

// Each root has a short and a long spelling for the same handle, so both store the same entry.
constexpr TNamed<win::HKEY> RootKeys[] = {
    {"HKCR", win::HKEY_CLASSES_ROOT},  {"HKEY_CLASSES_ROOT", win::HKEY_CLASSES_ROOT},
    {"HKCU", win::HKEY_CURRENT_USER},  {"HKEY_CURRENT_USER", win::HKEY_CURRENT_USER},
    {"HKLM", win::HKEY_LOCAL_MACHINE}, {"HKEY_LOCAL_MACHINE", win::HKEY_LOCAL_MACHINE},
    {"HKU", win::HKEY_USERS},          {"HKEY_USERS", win::HKEY_USERS},
    {"HKCC", win::HKEY_CURRENT_CONFIG}, {"HKEY_CURRENT_CONFIG", win::HKEY_CURRENT_CONFIG}};
// The type chosen here also decides how ReadValueData interprets ValueData; a new type needs a
// case there too.
constexpr TNamed<package::TRegistryValueType> ValueTypes[] = {
    {"none", package::rtNone},     {"string", package::rtString}, {"expandstring", package::rtExpandString},
    {"dword", package::rtDWord},   {"binary", package::rtBinary}, {"multistring", package::rtMultiString}};
constexpr TNamed<package::TDeleteType> DeleteTypes[] = {{"files", package::dtFiles},
                                                        {"filesanddirs", package::dtFilesAndDirectories},
                                                        {"dirifempty", package::dtDirectoryIfEmpty}};
constexpr TNamed<package::TRunWait> Waits[] = {{"untilterminated", package::rwUntilTerminated},
                                               {"nowait", package::rwNoWait},
                                               {"untilidle", package::rwUntilIdle}};
// Show-window codes.
constexpr TNamed<std::int32_t> ShowCommands[] = {{"normal", 1}, {"maximized", 3}, {"minimized", 7}, {"hidden", 0}};
// Start value for icons and run entries, equal to "normal" in ShowCommands.
constexpr std::int32_t SW_SHOWNORMAL = 1;

// Permission entries: the group of a well-known SID and the rights granted.
constexpr TNamed<std::uint8_t> PermissionGroups[] = {{"everyone", 0}, {"authusers", 1}, {"users", 2}};
// Names for the access masks of [[dirs]] entries; KeyRights below does the same for [[registry]].
// "full" stands in both with different masks, so the tables can't be exchanged.
constexpr TNamed<std::uint32_t> FileRights[] = {{"full", 0x1F01FF}, {"modify", 0x1301BF}, {"readexec", 0x1200A9}};
constexpr TNamed<std::uint32_t> KeyRights[] = {{"full", 0xF003F}, {"read", 0x20019}};

// [{ Group = "users", Access = "modify" }, ...]: 8 bytes each, the SID kind,
// three unused bytes and the access mask.
template <class Record>
TField<Record> PermissionsField(std::string Record::*member, std::span<const TNamed<std::uint32_t>> rights) {
  // The reader is called after this function has returned, so it captures by value. rights is only
  // a view: the table behind it must live as long as the field, which the constants above do.
  return {"Permissions", [member, rights](const TManifestTable& table, Record& record) {
            std::string& permissions = record.*member;
            for (const toml::node& item : *table.Array("Permissions")) {
              if (!item.is_table())
                table.FailAt(item, "Permissions", "must be an array of { Group = ..., Access = ... } tables");
              // Each grant is read as a table of its own, with the outer key's name passed along
              // for its error messages.
              TManifestTable grant(table.Context(), *item.as_table(), table.KeyName("Permissions"));
              const std::string_view keys[] = {"Group", "Access"};
              grant.CheckKeys(keys);
              // Both keys must be known to be there before the lines below dereference what Choice
              // and Find return.
              if (grant.Find("Group") == nullptr) grant.Fail("Group", "is required");
              if (grant.Find("Access") == nullptr) grant.Fail("Access", "is required");
              std::uint8_t group = *grant.Choice<std::uint8_t>("Group", PermissionGroups);
              // Access may also be a plain integer, for masks that have no name in rights. The
              // full unsigned 32-bit range is accepted, and the bits are not checked further.
              std::uint32_t access = grant.Find("Access")->is_integer()
                                         ? static_cast<std::uint32_t>(*grant.Integer("Access", 0, 0xFFFFFFFF))
                                         : *grant.Choice<std::uint32_t>("Access", rights);
              // Group "users" with Access "modify" in a directory entry appends 02 00 00 00 BF 01
              // 13 00: the group, three zero bytes, then 0x1301BF with its lowest byte first.
              // Further grants follow directly, so the length stays a multiple of 8.
              permissions.push_back(static_cast<char>(group));
              permissions.append(3, '\0');
              for (int shift = 0; shift < 32; shift += 8) permissions.push_back(static_cast<char>(access >> shift));
            }
          }};
}

// Shared by icons and run entries, so that both take the same names for the window state.
template <class Record>
TField<Record> ShowCmdField(std::int32_t Record::*member) {
  return ChoiceField<Record, std::int32_t>("ShowCmd", member, ShowCommands);
}

// "Ctrl+Alt+K": the virtual key in the low byte, the modifiers in the high
// byte (1 Shift, 2 Ctrl, 4 Alt), as the shell's hot keys are.
std::optional<std::uint16_t> ParseHotKey(std::string_view text) {
  // "Ctrl+Alt+K" sets modifiers to 2 | 4 = 6 and key to 0x4B, which gives 0x064B. The parts may
  // come in any order, and a repeated modifier changes nothing.
  std::uint16_t modifiers = 0;
  std::optional<std::uint16_t> key;
  while (!text.empty()) {
    std::size_t plus = text.find('+');
    std::string part(text.substr(0, plus));
    // After the last part text becomes empty, which ends the loop.
    text = plus == std::string_view::npos ? std::string_view() : text.substr(plus + 1);
    // A plus at the end has to be caught here: text is empty by now, and the loop would end as if
    // "Ctrl+K+" were complete. An empty part elsewhere, as in "Ctrl++K", fails in the last branch.
    if (plus != std::string_view::npos && text.empty()) return std::nullopt;
    // Upper case makes the names case-insensitive, and it is needed for the key too: the virtual
    // key codes of letters are those of the capitals.
    for (char& c : part) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (part == "SHIFT") {
      modifiers |= 1;
    } else if (part == "CTRL") {
      modifiers |= 2;
    } else if (part == "ALT") {
      modifiers |= 4;
    } else if (key) {
      // Only one key besides the modifiers fits into the low byte, so "A+B" is refused.
      return std::nullopt;
    } else if (part.size() == 1 && std::isalnum(static_cast<unsigned char>(part[0]))) {
      // For A-Z and 0-9 the virtual key code equals the ASCII code. A lone "F" is taken here as
      // the letter, before the function keys are tried.
      key = static_cast<std::uint8_t>(part[0]);
    } else if (part.size() >= 2 && part.size() <= 3 && part[0] == 'F' &&
               part.find_first_not_of("0123456789", 1) == std::string::npos) {
      // At most two digits get here, so stoi can neither fail nor overflow. The range check then
      // refuses F0 and F25 to F99.
      int number = std::stoi(part.substr(1));
      if (number < 1 || number > 24) return std::nullopt;
      // F5 gives 0x70 + 5 - 1 = 0x74; the highest, F24, gives 0x87 and still fits the low byte.
      key = static_cast<std::uint16_t>(0x70 + number - 1);  // VK_F1 onwards
    } else {
      return std::nullopt;
    }
  }
  // Modifiers alone, or an empty text, make no hot key.
  if (!key) return std::nullopt;
  return static_cast<std::uint16_t>(modifiers << 8 | *key);
}

// Bytes written as hexadecimal pairs, blanks between them allowed.
std::optional<std::string> ParseHexBytes(std::string_view text) {
  // "01 ff 2a" gives the three bytes 01 FF 2A. Blanks are skipped wherever they stand, even inside
  // a pair, but tabs and line breaks are refused. An empty text gives no bytes and is not an
  // error.
  std::string bytes;
  std::string digits;
  for (char c : text) {
    if (c == ' ') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    digits.push_back(c);
    if (digits.size() == 2) {
      bytes.push_back(static_cast<char>(std::stoi(digits, nullptr, 16)));
      digits.clear();
    }
  }
  // A digit left over means an odd number of them; the last byte would be incomplete.
  if (!digits.empty()) return std::nullopt;
  return bytes;
}

// ValueData in the form its ValueType needs (read after ValueType).
void ReadValueData(const TManifestTable& table, TRegistryEntry& entry) {
  // Needs the key to be present, as the node is dereferenced at once.
  const toml::node& node = *table.Find("ValueData");
  switch (entry.Typ) {
    case package::rtNone:
      // Fail does not return, and the missing break relies on that: otherwise this case would run
      // on into the string one.
      table.Fail("ValueData", "needs a ValueType");
    case package::rtString:
    case package::rtExpandString:
      entry.ValueData = *table.Text("ValueData");
      return;
    case package::rtMultiString:
      // A single string is stored as written, so its author may put the separators in by hand; an
      // array has them added below.
      if (!node.is_array()) {
        entry.ValueData = *table.Text("ValueData");
        return;
      }
      // The strings joined by the constant that stands for the separator.
      for (const toml::node& item : *node.as_array()) {
        // An item that is not a string and one the code page cannot hold both end up as nullopt
        // and share one message, placed at the item itself.
        std::optional<std::string> text =
            item.is_string() ? ToAnsi(table.Context().PackageCodePage, item.as_string()->get()) : std::nullopt;
        if (!text) table.FailAt(item, "ValueData", "must be an array of strings in the package's code page");
        // Comparing addresses finds the first item, so the separator goes only between strings:
        // ["a", "b"] becomes "a{break}b". An empty array leaves the data empty.
        if (&item != &node.as_array()->front()) entry.ValueData += "{break}";
        entry.ValueData += *text;
      }
      return;
    case package::rtDWord: {
      if (!node.is_integer()) table.Fail("ValueData", "must be an integer for a dword value");
      // The range covers signed and unsigned notation: -1 and 0xFFFFFFFF both become the bytes FF
      // FF FF FF.
      auto value = static_cast<std::uint32_t>(*table.Integer("ValueData", std::numeric_limits<std::int32_t>::min(),
                                                             0xFFFFFFFF));
      // Lowest byte first, always four bytes: 256 is stored as 00 01 00 00.
      for (int shift = 0; shift < 32; shift += 8) entry.ValueData.push_back(static_cast<char>(value >> shift));
      return;
    }
    case package::rtBinary: {
      std::optional<std::string> bytes = ParseHexBytes(*table.Utf8("ValueData"));
      if (!bytes) table.Fail("ValueData", "must be hexadecimal bytes such as \"01 ff 2a\" for a binary value");
      entry.ValueData = *bytes;
      return;
    }
  }
}

// AddInstallConditions takes a function that leads from a record to the entry holding the
// conditions; here that is the record itself. The return type must be spelt out as a reference, or
// the lambda would return a copy and the conditions would be lost.
template <class Record>
auto Self() {
  return [](Record& record) -> Record& { return record; };
}

// Built in one place because [[run]] and [[uninstallrun]] accept the same keys.
TFields<TRunEntry> RunFields(TManifestNames& names) {
  TFields<TRunEntry> fields = {
      TextField<TRunEntry>("Filename", &TRunEntry::Filename, true),
      TextField<TRunEntry>("Parameters", &TRunEntry::Parameters),
      TextField<TRunEntry>("WorkingDir", &TRunEntry::WorkingDir),
      TextField<TRunEntry>("RunOnceKey", &TRunEntry::RunOnceKey),
      TextField<TRunEntry>("StatusText", &TRunEntry::StatusText),
      TextField<TRunEntry>("Description", &TRunEntry::Description),
      ShowCmdField<TRunEntry>(&TRunEntry::ShowCmd),
      ChoiceField<TRunEntry, package::TRunWait>("Wait", &TRunEntry::Wait, Waits),
      FlagsField<TRunEntry, package::TRunOption, package::TRunOptions::Count>("Flags", &TRunEntry::Options, RunFlags),
  };
  AddInstallConditions(fields, Self<TRunEntry>(), names);
  return fields;
}

}  // namespace

// The names are combined by OR, so their order and repeats do not matter: ["readonly", "hidden"]
// gives 1 | 2 = 3. An empty array gives 0.
win::DWORD ReadAttributes(const TManifestTable& table) {
  static constexpr TNamed<win::DWORD> Attributes[] = {{"readonly", win::FILE_ATTRIBUTE_READONLY},
                                                      {"hidden", win::FILE_ATTRIBUTE_HIDDEN},
                                                      {"system", win::FILE_ATTRIBUTE_SYSTEM},
                                                      {"archive", win::FILE_ATTRIBUTE_ARCHIVE}};
  win::DWORD attributes = 0;
  for (const toml::node& item : *table.Array("Attributes")) {
    const TNamed<win::DWORD>* named =
        item.is_string() ? TManifestTable::FindName<win::DWORD>(Attributes, item.as_string()->get()) : nullptr;
    // The error is placed at the offending item, not at the key, and lists the accepted names from
    // the table so that the message follows any change to it.
    if (named == nullptr) table.FailAt(item, "Attributes", "must list " + TManifestTable::NameList<win::DWORD>(Attributes));
    attributes |= named->Value;
  }
  return attributes;
}

// Each section follows the same steps: build its fields, add the shared install conditions, then
// read its list into the definition. The conditions look up names, so the names of components,
// tasks and the like must already be in names when this is called.
void ReadInstallEntries(const TManifestContext& context, const toml::table& document,
                        TPackageDefinition& definition, TManifestNames& names) {
  TFields<TDirEntry> dirFields = {
      TextField<TDirEntry>("Name", &TDirEntry::DirName, true),
      AttributesField<TDirEntry>(&TDirEntry::Attribs),
      PermissionsField<TDirEntry>(&TDirEntry::Permissions, FileRights),
      FlagsField<TDirEntry, package::TDirOption, package::TDirOptions::Count>("Flags", &TDirEntry::Options, DirFlags),
  };
  AddInstallConditions(dirFields, Self<TDirEntry>(), names);
  ReadList(context, document, "dirs", dirFields, definition.Dirs);

  TFields<TIconEntry> iconFields = {
      TextField<TIconEntry>("Name", &TIconEntry::ShortcutName, true),
      TextField<TIconEntry>("Filename", &TIconEntry::Filename, true),
      TextField<TIconEntry>("Parameters", &TIconEntry::Parameters),
      TextField<TIconEntry>("WorkingDir", &TIconEntry::WorkingDir),
      TextField<TIconEntry>("IconFilename", &TIconEntry::IconFilename),
      IntegerField<TIconEntry>("IconIndex", &TIconEntry::IconIndex, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()),
      TextField<TIconEntry>("Comment", &TIconEntry::Comment),
      ShowCmdField<TIconEntry>(&TIconEntry::ShowCmd),
      {"CloseOnExit",
       [](const TManifestTable& table, TIconEntry& entry) {
         entry.CloseOnExit = *table.Bool("CloseOnExit") ? 1 : 2;  // 0, without the key: leave the setting alone
       }},
      {"HotKey",
       [](const TManifestTable& table, TIconEntry& entry) {
         std::optional<std::uint16_t> hotKey = ParseHotKey(*table.Utf8("HotKey"));
         if (!hotKey) table.Fail("HotKey", "is not a hot key such as \"Ctrl+Alt+K\" (Shift, Ctrl, Alt; A-Z, 0-9, F1-F24)");
         entry.HotKey = *hotKey;
       }},
      FlagsField<TIconEntry, package::TIconOption, package::TIconOptions::Count>("Flags", &TIconEntry::Options,
                                                                                 IconFlags),
  };
  AddInstallConditions(iconFields, Self<TIconEntry>(), names);
  // Entries start as a copy of this one, so an icon without ShowCmd opens normally; a ShowCmd of 0
  // would mean "hidden".
  TIconEntry iconStart;
  iconStart.ShowCmd = SW_SHOWNORMAL;
  ReadList(context, document, "icons", iconFields, definition.Icons, iconStart);

  TFields<TIniEntry> iniFields = {
      TextField<TIniEntry>("Filename", &TIniEntry::Filename, true),
      TextField<TIniEntry>("Section", &TIniEntry::Section, true),
      TextField<TIniEntry>("Key", &TIniEntry::Entry),
      {"Value",
       [](const TManifestTable& table, TIniEntry& entry) {
         // Relies on Key standing before Value in this list, so that Entry is already filled in
         // here whatever the order in the manifest.
         if (entry.Entry.empty()) table.Fail("Value", "needs a Key to write it to");
         entry.Value = *table.Text("Value");
         // Tells a Value that is an empty string from no Value at all, as both leave the same
         // empty text in the entry.
         entry.Options.Include(package::inHasValue);
       }},
      FlagsField<TIniEntry, package::TIniOption, package::TIniOptions::Count>("Flags", &TIniEntry::Options, IniFlags),
  };
  AddInstallConditions(iniFields, Self<TIniEntry>(), names);
  ReadList(context, document, "ini", iniFields, definition.IniEntries);

  // ValueType has to stay ahead of ValueData: ReadValueData decides by entry.Typ, and would
  // otherwise still see the type the entry started with.
  TFields<TRegistryEntry> registryFields = {
      Required(ChoiceField<TRegistryEntry, win::HKEY>("Root", &TRegistryEntry::RootKey, RootKeys)),
      TextField<TRegistryEntry>("Subkey", &TRegistryEntry::Subkey, true),
      TextField<TRegistryEntry>("ValueName", &TRegistryEntry::ValueName),
      ChoiceField<TRegistryEntry, package::TRegistryValueType>("ValueType", &TRegistryEntry::Typ, ValueTypes),
      {"ValueData", ReadValueData},
      PermissionsField<TRegistryEntry>(&TRegistryEntry::Permissions, KeyRights),
      FlagsField<TRegistryEntry, package::TRegistryOption, package::TRegistryOptions::Count>(
          "Flags", &TRegistryEntry::Options, RegistryFlags),
  };
  AddInstallConditions(registryFields, Self<TRegistryEntry>(), names);
  ReadList(context, document, "registry", registryFields, definition.RegistryEntries);

  // One set of fields serves both delete sections; only the list that receives the entries
  // differs.
  TFields<TDeleteEntry> deleteFields = {
      TextField<TDeleteEntry>("Name", &TDeleteEntry::Name, true),
      ChoiceField<TDeleteEntry, package::TDeleteType>("Type", &TDeleteEntry::DeleteType, DeleteTypes),
  };
  AddInstallConditions(deleteFields, Self<TDeleteEntry>(), names);
  ReadList(context, document, "installdelete", deleteFields, definition.InstallDeleteEntries);
  ReadList(context, document, "uninstalldelete", deleteFields, definition.UninstallDeleteEntries);

  const TFields<TRunEntry> runFields = RunFields(names);
  // Both run sections start from this entry for the same reason as the icons: without ShowCmd the
  // program's window is shown normally.
  TRunEntry runStart;
  runStart.ShowCmd = SW_SHOWNORMAL;
  ReadList(context, document, "run", runFields, definition.RunEntries, runStart);
  ReadList(context, document, "uninstallrun", runFields, definition.UninstallRunEntries, runStart);
}

}  // namespace packbuild
