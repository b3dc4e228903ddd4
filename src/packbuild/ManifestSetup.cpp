// [setup]: the setup header by readable names, the package-wide texts and
// images, the compression; [output]: one package file or slices.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>

#include "package/Crc32.h"
#include "packbuild/ManifestSections.h"
#include "packbuild/Resources.h"

namespace packbuild {

namespace {

using package::TSetupHeader;

// Makes an accessor from a header member. The field helpers work on a TPackageDefinition, and a
// pointer to a member of TSetupHeader can't be applied to that directly.
template <class Field>
auto InHeader(Field TSetupHeader::*member) {
  // The return type must be spelled out as a reference: a deduced one would be a copy, and the
  // value read would never reach the header.
  return [member](TPackageDefinition& definition) -> Field& { return definition.Header.*member; };
}

constexpr TNamed<package::TSetupInstallMode> InstallModes[] = {
    {"normal", package::imNormal}, {"silent", package::imSilent}, {"verysilent", package::imVerySilent}};
constexpr TNamed<package::TSetupLogAppendMode> LogModes[] = {
    {"append", package::laAppend}, {"new", package::laNewLog}, {"overwrite", package::laOverwrite}};
constexpr TNamed<package::TSetupExistingDirWarning> DirWarnings[] = {
    {"auto", package::ewAuto}, {"no", package::ewNo}, {"yes", package::ewYes}};
constexpr TNamed<package::TSetupRequiredRights> Rights[] = {
    {"none", package::rrNone}, {"poweruser", package::rrPowerUser}, {"admin", package::rrAdmin}};
constexpr TNamed<package::TSetupLanguageDialogMode> LanguageDialogs[] = {
    {"yes", package::ldYes}, {"no", package::ldNo}, {"auto", package::ldAuto}};
constexpr TNamed<package::TSetupLanguageDetection> Detections[] = {
    {"uilanguage", package::lnUILanguage}, {"locale", package::lnLocale}, {"none", package::lnNone}};
constexpr TNamed<TFileCompression> Compressions[] = {{"zlib", TFileCompression::Zlib},
                                                     {"bzip2", TFileCompression::Bzip2}};
constexpr TNamed<TOutputLayout> Layouts[] = {{"single", TOutputLayout::SingleFile},
                                             {"slices", TOutputLayout::Slices}};

// Each option is a key of its own. Password and Bzip2Data follow from the
// Password and Compression keys.
constexpr TNamed<package::TSetupHeaderOption> HeaderOptions[] = {
    {"MakeUninstaller", package::shMakeUninstaller},
    {"CreateAppFolder", package::shCreateAppFolder},
    {"SkipDirPage", package::shSkipDirPage},
    {"SkipGroupPage", package::shSkipGroupPage},
    {"OfferNoGroup", package::shOfferNoGroup},
    {"RestartAlways", package::shRestartAlways},
    {"GroupPerUser", package::shGroupPerUser},
    {"ShowBackground", package::shShowBackground},
    {"BackgroundCaption", package::shBackgroundCaption},
    {"BackgroundSizeable", package::shBackgroundSizeable},
    {"BackgroundMaximized", package::shBackgroundMaximized},
    {"WarnMissingDir", package::shWarnMissingDir},
    {"NoAppendDefaultDir", package::shNoAppendDefaultDir},
    {"AcceptRootDir", package::shAcceptRootDir},
    {"SkipFinishedPage", package::shSkipFinishedPage},
    {"RefreshAssociations", package::shRefreshAssociations},
    {"WriteUninstallKey", package::shWriteUninstallKey},
    {"ReusePrevDir", package::shReusePrevDir},
    {"GradientLeftToRight", package::shGradientLeftToRight},
    {"ReusePrevGroup", package::shReusePrevGroup},
    {"RenameLogApp", package::shRenameLogApp},
    {"ReusePrevType", package::shReusePrevType},
    {"NoReadySummary", package::shNoReadySummary},
    {"ComponentsListAlways", package::shComponentsListAlways},
    {"ComponentsListFlat", package::shComponentsListFlat},
    {"ComponentSizesShown", package::shComponentSizesShown},
    {"ReusePrevTasks", package::shReusePrevTasks},
    {"SkipReadyPage", package::shSkipReadyPage},
    {"ReadyShowsDir", package::shReadyShowsDir},
    {"ReadyShowsGroup", package::shReadyShowsGroup},
    {"AcceptNetworkPath", package::shAcceptNetworkPath},
    {"AskUserInfo", package::shAskUserInfo},
    {"ReusePrevUserInfo", package::shReusePrevUserInfo},
    {"RestartAfterUninstall", package::shRestartAfterUninstall},
    {"RunMayNeedRestart", package::shRunMayNeedRestart},
    {"TaskTreeLines", package::shTaskTreeLines},
    {"CancelWhileInstalling", package::shCancelWhileInstalling},
};

// Included before the fields are read, so a manifest needs a key only to change one of them:
// MakeUninstaller = false takes the option out again.
constexpr package::TSetupHeaderOption DefaultOptions[] = {
    package::shMakeUninstaller,  package::shCreateAppFolder, package::shWriteUninstallKey,
    package::shReusePrevDir,     package::shReusePrevGroup,  package::shReusePrevType,
    package::shReusePrevTasks,   package::shReusePrevUserInfo, package::shCancelWhileInstalling,
};

// The major version stands in the top byte, so this is 0x04000000, with the lower 24 bits zero.
constexpr std::uint32_t Windows40 = 4u << 24;

// The code pages whose texts have double-byte characters, with the ranges of
// their lead bytes.
struct TLeadByteRange {
  // One code page may have several ranges, each in a row of its own.
  win::UINT CodePage;
  // Both ends belong to the range.
  win::BYTE First, Last;
};
// 932 needs two rows because the bytes 0xA1 to 0xDF between them are single-byte katakana. A page
// without a row, such as 1252, gets an empty set. A double-byte page added to SupportedCodePages
// needs its ranges here too.
constexpr TLeadByteRange LeadByteRanges[] = {
    {932, 0x81, 0x9F}, {932, 0xE0, 0xFC}, {936, 0x81, 0xFE}, {949, 0x81, 0xFE}, {950, 0x81, 0xFE},
};

// The message in the CodePage field spells out this list, so change both together.
constexpr win::UINT SupportedCodePages[] = {874,  932,  936,  949,  950,  1250, 1251, 1252,
                                            1253, 1254, 1255, 1256, 1257, 1258};

// A COLORREF as stored (0x00BBGGRR, or a system colour with the top bit), or
// "#RRGGBB" as on the web.
std::uint32_t ReadColor(const TManifestTable& table, std::string_view key) {
  // Not tested for null: this runs from a field's reader, which is called only when the key is
  // there.
  const toml::node* node = table.Find(key);
  // An integer is kept as it is, already in stored order, so 0xFF0000 is blue while the text
  // "#FF0000" is red. The upper limit leaves room for the top bit of a system colour and makes the
  // cast lossless.
  if (node->is_integer()) return static_cast<std::uint32_t>(*table.Integer(key, 0, 0xFFFFFFFF));
  // A node that is neither integer nor string ends up as nullopt, and so gets the same message as
  // a malformed text.
  std::optional<std::string> text = node->is_string() ? table.Utf8(key) : std::nullopt;
  // The search starts at 1 to step over the '#'. Checking each digit first matters because
  // std::stoul would accept a sign, blanks or a "0x" prefix, and would throw on text without
  // digits.
  if (!text || text->size() != 7 || (*text)[0] != '#' ||
      text->find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    table.Fail(key, "must be \"#RRGGBB\" or an integer colour value");
  std::uint32_t rgb = static_cast<std::uint32_t>(std::stoul(text->substr(1), nullptr, 16));
  // Swaps red and blue and leaves green in place. "#FF8000" is read as 0xFF8000; blue gives 0,
  // green stays 0x8000 and red moves down to 0xFF, so the result is 0x0080FF.
  return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

template <class Member>
TField<TPackageDefinition> ColorField(std::string_view key, Member member) {
  // The reader keeps its own copy of the key view, for the lookup and for messages, so the
  // characters must outlive the field list; the callers pass literals.
  return {key, [key, member](const TManifestTable& table, TPackageDefinition& definition) {
            std::invoke(member, definition) = ReadColor(table, key);
          }};
}

bool IsBitmapFile(const std::string& bytes) {
  // The 14 bytes of the file header and the 12 of the smallest info header, BITMAPCOREHEADER:
  // anything under 26 bytes can't be a bitmap.
  constexpr std::size_t FileAndInfoHeaderSize = 14 + 12;
  // Looks at the length and the "BM" signature only; an empty string, as from a file that didn't
  // open, gives false.
  return bytes.size() >= FileAndInfoHeaderSize && bytes.starts_with("BM");
}

std::string ReadBitmapFile(const TManifestTable& table, std::string_view key) {
  std::string bytes = ReadBinaryFile(table, key);
  // Reported against the manifest key, so the user is led to the entry that names the wrong file.
  if (!IsBitmapFile(bytes)) table.Fail(key, "is not a BMP file");
  return bytes;
}

// Builds the field list for [setup]. Several readers hold context and compressionLevel by
// reference, so both must outlive the list. Readers run only for keys that are present, which is
// why they dereference the table's results without a test.
TFields<TPackageDefinition> SetupFields(TManifestContext& context, std::optional<int>& compressionLevel) {
  using Definition = TPackageDefinition;
  TFields<Definition> fields = {
      // First: the code page every other text is stored in.
      {"CodePage",
       [&context](const TManifestTable& table, Definition&) {
         // The range makes the cast to UINT lossless; the list then narrows it to the supported
         // pages.
         auto number = static_cast<win::UINT>(*table.Integer("CodePage", 0, 0xFFFF));
         if (std::find(std::begin(SupportedCodePages), std::end(SupportedCodePages), number) ==
             std::end(SupportedCodePages))
           table.Fail("CodePage", "is not a Windows ANSI code page (874, 932, 936, 949, 950, 1250 to 1258)");
         context.PackageCodePage = win::prefix::CodePage(number);
       }},
      TextField<Definition>("AppName", InHeader(&TSetupHeader::AppName), true),
      TextField<Definition>("AppNameWithVersion", InHeader(&TSetupHeader::AppNameWithVersion)),
      TextField<Definition>("AppId", InHeader(&TSetupHeader::AppId)),
      TextField<Definition>("AppCopyright", InHeader(&TSetupHeader::AppCopyright)),
      TextField<Definition>("AppPublisher", InHeader(&TSetupHeader::AppPublisher)),
      TextField<Definition>("PublisherLink", InHeader(&TSetupHeader::PublisherLink)),
      TextField<Definition>("SupportLink", InHeader(&TSetupHeader::SupportLink)),
      TextField<Definition>("UpdatesLink", InHeader(&TSetupHeader::UpdatesLink)),
      TextField<Definition>("AppVersion", InHeader(&TSetupHeader::AppVersion)),
      TextField<Definition>("DefaultDirName", InHeader(&TSetupHeader::DefaultAppDir), true),
      TextField<Definition>("DefaultGroupName", InHeader(&TSetupHeader::DefaultGroup)),
      TextField<Definition>("UninstallDir", InHeader(&TSetupHeader::UninstallDir)),
      TextField<Definition>("UninstallDisplayName", InHeader(&TSetupHeader::UninstallDisplayName)),
      TextField<Definition>("UninstallDisplayIcon", InHeader(&TSetupHeader::UninstallDisplayIcon)),
      TextField<Definition>("RunningMutexes", InHeader(&TSetupHeader::RunningMutexes)),
      TextField<Definition>("DefaultUserName", InHeader(&TSetupHeader::DefaultUserName)),
      TextField<Definition>("DefaultUserOrg", InHeader(&TSetupHeader::DefaultUserOrg)),
      {"LicenseFile",
       [&context](const TManifestTable& table, Definition& definition) {
         // The code page is taken from the context when the reader runs, not when the list is
         // built, so it is the one that the CodePage key has just set. Capturing the context by
         // copy would lose that.
         definition.Header.LicenseText = ReadTextFile(table, "LicenseFile", context.PackageCodePage);
       }},
      {"InfoBeforeFile",
       [&context](const TManifestTable& table, Definition& definition) {
         definition.Header.InfoBeforeText = ReadTextFile(table, "InfoBeforeFile", context.PackageCodePage);
       }},
      {"InfoAfterFile",
       [&context](const TManifestTable& table, Definition& definition) {
         definition.Header.InfoAfterText = ReadTextFile(table, "InfoAfterFile", context.PackageCodePage);
       }},
      {"WizardImageFile",
       [](const TManifestTable& table, Definition& definition) {
         definition.WizardImage = ReadBitmapFile(table, "WizardImageFile");
       }},
      {"WizardSmallImageFile",
       [](const TManifestTable& table, Definition& definition) {
         definition.WizardSmallImage = ReadBitmapFile(table, "WizardSmallImageFile");
       }},
      VersionField<Definition>("MinVersion", InHeader(&TSetupHeader::MinVersion), true),
      VersionField<Definition>("OnlyBelowVersion", InHeader(&TSetupHeader::OnlyBelowVersion), false),
      ColorField("BackColorStart", InHeader(&TSetupHeader::BackColorStart)),
      ColorField("BackColorEnd", InHeader(&TSetupHeader::BackColorEnd)),
      ColorField("WizardImageColor", InHeader(&TSetupHeader::WizardImageColor)),
      ColorField("SmallImageColor", InHeader(&TSetupHeader::SmallImageColor)),
      {"Password",
       [](const TManifestTable& table, Definition& definition) {
         std::string password = *table.Text("Password");
         // An empty password would otherwise still switch the Password option on below.
         if (password.empty()) table.Fail("Password", "must not be empty; leave the key out for no password");
         // The CRC-32 covers the password's bytes without a terminating zero. The hash and the
         // Password option belong together: whatever sets one must set the other.
         definition.Header.PasswordHash = package::GetCRC32(password.data(), password.size());
         definition.Header.Options.Include(package::shPassword);
       }},
      IntegerField<Definition>("ExtraSpace", InHeader(&TSetupHeader::ExtraSpace), 0,
                               std::numeric_limits<std::int64_t>::max()),
      ChoiceField<Definition, package::TSetupInstallMode>("InstallMode", InHeader(&TSetupHeader::InstallMode),
                                                          InstallModes),
      ChoiceField<Definition, package::TSetupLogAppendMode>("UninstallLogMode",
                                                            InHeader(&TSetupHeader::LogAppendMode), LogModes),
      IntegerField<Definition>("UninstallerStyle", InHeader(&TSetupHeader::UninstallerStyle), 0, 255),
      ChoiceField<Definition, package::TSetupExistingDirWarning>(
          "DirExistsWarning", InHeader(&TSetupHeader::ExistingDirWarning), DirWarnings),
      ChoiceField<Definition, package::TSetupRequiredRights>("RequiredRights",
                                                             InHeader(&TSetupHeader::RequiredRights), Rights),
      ChoiceField<Definition, package::TSetupLanguageDialogMode>(
          "LanguageDialog", InHeader(&TSetupHeader::LanguageDialogMode), LanguageDialogs),
      ChoiceField<Definition, package::TSetupLanguageDetection>(
          "LanguageDetection", InHeader(&TSetupHeader::LanguageDetection), Detections),
      ChoiceField<Definition, TFileCompression>("Compression", &Definition::Compression, Compressions),
      {"CompressionLevel",
       [&compressionLevel](const TManifestTable& table, Definition&) {
         // Kept aside instead of being stored at once, because whether 0 is allowed depends on
         // Compression. The optional also tells a missing key from a level of 0.
         compressionLevel = static_cast<int>(*table.Integer("CompressionLevel", 0, 9));
       }},
  };
  // One boolean key for each option. Both branches are needed: ShowBackground = true adds an
  // option that is off by default, ReusePrevDir = false removes one that is on. A missing key
  // leaves the default alone.
  for (const TNamed<package::TSetupHeaderOption>& option : HeaderOptions)
    fields.push_back({option.Name, [option](const TManifestTable& table, Definition& definition) {
                        if (*table.Bool(option.Name))
                          definition.Header.Options.Include(option.Value);
                        else
                          definition.Header.Options.Exclude(option.Value);
                      }});
  return fields;
}

package::TLeadByteSet LeadBytesOf(win::UINT codePage) {
  package::TLeadByteSet leadBytes;
  // Goes through all rows and doesn't stop at the first match, since 932 has two: 31 bytes from
  // 0x81 to 0x9F and 29 from 0xE0 to 0xFC, 60 in all. The counter is wider than a BYTE, so even a
  // range ending at 0xFF would end the loop.
  for (const TLeadByteRange& range : LeadByteRanges)
    if (range.CodePage == codePage)
      for (unsigned byte = range.First; byte <= range.Last; ++byte) leadBytes.Include(static_cast<win::BYTE>(byte));
  return leadBytes;
}

// Our own image, for a manifest that names none.
std::string ReadDefaultBitmap(const TManifestTable& table, std::string_view key, const char* name) {
  std::filesystem::path file = ResourcesDir() / "images" / name;
  std::ifstream in(file, std::ios::binary);
  std::string bytes;
  // If the file can't be opened, bytes stays empty and the bitmap check below fails, so a missing
  // file and a wrong one give the same message.
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad() || !IsBitmapFile(bytes))
    table.Fail(key, "is not given, and the default image " + file.string() + " cannot be read");
  return bytes;
}

}  // namespace

// Works in four steps whose order matters: put defaults into the header, let the manifest's keys
// overwrite them, derive what is still empty or depends on several keys, then hand the version
// requirements to the context for the later sections.
void ReadSetupSection(TManifestContext& context, const toml::table& document, TPackageDefinition& definition) {
  const toml::node* node = document.get("setup");
  // There is no node to point to yet, so the document's own position is given. Fail must not
  // return, as the next line dereferences node.
  if (node == nullptr) context.Fail(document.source(), "setup", "the [setup] section is required");
  if (!node->is_table()) context.Fail(node->source(), "setup", "must be a table: write [setup]");
  TManifestTable table(context, *node->as_table(), "setup");

  package::TSetupHeader& header = definition.Header;
  // From here to the options loop, defaults are set before ReadFields, so that any key in the
  // manifest wins over them.
  header.MinVersion = {Windows40, Windows40, 0};
  header.BackColorStart = 0xFF0000;  // blue, fading to
  header.BackColorEnd = 0x000000;    // black
  // Stored colours are 0x00BBGGRR: this one has blue and green at 0x80 and no red, a teal.
  header.WizardImageColor = 0x808000;
  header.SmallImageColor = 0xFFFFFF;
  for (package::TSetupHeaderOption option : DefaultOptions) header.Options.Include(option);

  std::optional<int> compressionLevel;
  // The temporary field list lives until the end of this statement, within the lifetime of
  // compressionLevel that it refers to.
  ReadFields(table, SetupFields(context, compressionLevel), definition);

  // Tested only after all fields are read, when Compression is final. Level 0 is stored for zlib
  // but refused for bzip2, whose block sizes run from 1 to 9. Without the key, the definition
  // keeps the level it came with.
  if (compressionLevel) {
    if (definition.Compression == TFileCompression::Bzip2 && *compressionLevel == 0)
      table.Fail("CompressionLevel", "must be from 1 to 9 for bzip2");
    definition.CompressionLevel = *compressionLevel;
  }
  if (definition.Compression == TFileCompression::Bzip2) header.Options.Include(package::shBzip2Data);
  // Has to follow ReadFields, which may change the code page; without a CodePage key, the page
  // already in the context counts.
  header.LeadBytes = LeadBytesOf(context.PackageCodePage.Number());
  // "Editor" with version "2.1" becomes "Editor 2.1", and without a version just "Editor". A key
  // given as an empty text is treated like a missing one, here and in the next two defaults.
  if (header.AppNameWithVersion.empty())
    header.AppNameWithVersion = header.AppVersion.empty() ? header.AppName : header.AppName + " " + header.AppVersion;
  // Falls back to the plain name, not the one with the version, so the id stays the same from one
  // version to the next.
  if (header.AppId.empty()) header.AppId = header.AppName;
  if (header.UninstallDir.empty()) header.UninstallDir = "{app}";
  // Asks whether the key is present, so the default images are looked for only when needed; a
  // manifest that names both images never touches the resources directory here.
  if (table.Find("WizardImageFile") == nullptr)
    definition.WizardImage = ReadDefaultBitmap(table, "WizardImageFile", "WizardImage.bmp");
  if (table.Find("WizardSmallImageFile") == nullptr)
    definition.WizardSmallImage = ReadDefaultBitmap(table, "WizardSmallImageFile", "WizardSmallImage.bmp");

  // Copied only now that MinVersion and OnlyBelowVersion have been read; ReadList puts them into
  // the start record of each later entry. Copied before ReadFields, they would miss what the
  // manifest sets.
  context.DefaultMinVersion = header.MinVersion;
  context.DefaultOnlyBelowVersion = header.OnlyBelowVersion;
}

// Reads the optional [output] section, then refuses the keys that don't belong to the chosen
// layout.
void ReadOutputSection(const TManifestContext& context, const toml::table& document,
                       TPackageDefinition& definition) {
  // Set ahead of the early return, so the header has a base name even without an [output] section.
  definition.Header.SliceBaseName = "setup";
  const toml::node* node = document.get("output");
  if (node == nullptr) return;
  if (!node->is_table()) context.Fail(node->source(), "output", "must be a table: write [output]");
  TManifestTable table(context, *node->as_table(), "output");

  using Definition = TPackageDefinition;
  // Lambdas reach into the nested Output, for the same reason that InHeader exists for the header;
  // each returns a reference so that the value is written in place.
  const TFields<Definition> fields = {
      ChoiceField<Definition, TOutputLayout>(
          "Layout", [](Definition& d) -> TOutputLayout& { return d.Output.Layout; }, Layouts),
      {"SliceBaseName",
       [](const TManifestTable& table, Definition& definition) {
         std::string name = *table.Text("SliceBaseName");
         // These are the characters Windows forbids in file names; with both slashes and the colon
         // among them, no directory or drive can slip into the name.
         if (name.empty() || name.find_first_of("\\/:*?\"<>|") != std::string::npos)
           table.Fail("SliceBaseName", "must be a file name without a directory or wildcards");
         definition.Header.SliceBaseName = name;
       }},
      IntegerField<Definition>(
          "MaxSliceSize", [](Definition& d) -> std::uint64_t& { return d.Output.MaxSliceSize; }, 17,
          std::numeric_limits<std::int32_t>::max()),
      IntegerField<Definition>(
          "SlicesPerDisk", [](Definition& d) -> std::int32_t& { return d.Output.SlicesPerDisk; }, 1, 26),
      BoolField<Definition>("DiskFolders", [](Definition& d) -> bool& { return d.Output.DiskFolders; }),
      {"Loader",
       [](const TManifestTable& table, Definition& definition) {
         // The reader runs only when the key is present, so Find gives a node. Its type decides
         // between the two forms of the value.
         const toml::node& value = *table.Find("Loader");
         if (value.is_boolean()) {
           // True selects the default loader, false leaves the path empty.
           definition.Loader = *table.Bool("Loader") ? DefaultLoader : "";
           return;
         }
         std::optional<std::string> path = value.is_string() ? table.Utf8("Loader") : std::nullopt;
         // A relative path, a drive path such as "C:/loader" and an empty text all fail here, as
         // does a value that is neither boolean nor string.
         if (!path || !path->starts_with('/'))
           table.Fail("Loader", "must be true, false or the absolute path of the loader");
         definition.Loader = *path;
       }},
  };
  // All keys are read before the layout is looked at, so the checks below use the final Layout, or
  // the definition's initial one if the key is missing.
  ReadFields(table, fields, definition);

  if (definition.Output.Layout == TOutputLayout::Slices) {
    if (table.Find("Loader") != nullptr) table.Fail("Loader", "applies only with Layout = \"single\"");
    return;
  }
  // Presence alone counts, not the value: DiskFolders = false is refused with the single layout
  // too, so a key that would have no effect isn't silently ignored.
  for (std::string_view key : {"SliceBaseName", "MaxSliceSize", "SlicesPerDisk", "DiskFolders"})
    if (table.Find(key) != nullptr) table.Fail(key, "applies only with Layout = \"slices\"");
}

}  // namespace packbuild
