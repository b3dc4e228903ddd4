// [[files]]: a source on the build machine, expanded here into one file
// entry per matched file (its sub-directory kept below DestDir), or an
// external file that the installer looks for on the target machine.
#include "packbuild/ManifestSections.h"
#include "packbuild/SourcePattern.h"

namespace packbuild {

namespace {

using package::TFileEntry;

// The spellings a manifest may use in Flags, matched without regard to case. An error for an
// unknown flag lists the names in this order. foDestIsFullName is not among them: AddExternal sets
// it itself when DestName is given, so an author cannot ask for it.
constexpr TNamed<package::TFileOption> FileFlags[] = {
    {"AskBeforeOverwrite", package::foAskBeforeOverwrite},
    {"KeepOnUninstall", package::foKeepOnUninstall},
    {"ReplaceAtRestart", package::foReplaceAtRestart},
    {"RemoveAtEnd", package::foRemoveAtEnd},
    {"RegisterAsServer", package::foRegisterAsServer},
    {"RegisterAsTypeLib", package::foRegisterAsTypeLib},
    {"CountAsShared", package::foCountAsShared},
    {"CompareTimes", package::foCompareTimes},
    {"SkipMissingSource", package::foSkipMissingSource},
    {"ReplaceReadOnly", package::foReplaceReadOnly},
    {"ReplaceSameVersion", package::foReplaceSameVersion},
    {"OnlyIfDestExists", package::foOnlyIfDestExists},
    {"QuietRegisterErrors", package::foQuietRegisterErrors},
    {"UninstallDeleteAtRestart", package::foUninstallDeleteAtRestart},
    {"OnlyIfDestMissing", package::foOnlyIfDestMissing},
    {"NoVersionCheck", package::foNoVersionCheck},
    {"AskIfOlder", package::foAskIfOlder},
    {"NoCopy", package::foNoCopy},
    {"UninstallClearReadOnly", package::foUninstallClearReadOnly},
};
// Any Type but "file" changes two rules: ReadFiles then asks for neither DestDir nor DestName, and
// AddFromPackage insists on a Source that names one file.
constexpr TNamed<package::TFileEntryType> FileTypes[] = {{"file", package::ftUserFile},
                                                         {"uninstaller", package::ftUninstallerExe},
                                                         {"registerexe", package::ftRegisterExe}};

// What one [[files]] table says, before its source is expanded.
struct TFileSpec {
  TFileDefinition Definition;
  std::string Source;  // as written, UTF-8
  bool External = false;
  bool Recurse = false;
  // At most one of DestDir and DestName is set once ReadFiles has checked the table, and a set one
  // is not empty, so an empty string never has to stand for "not given".
  std::optional<std::string> DestDir;
  std::optional<std::string> DestName;
};

// Field makers call std::invoke on the record they are given, here a TFileSpec, while the field
// sits deeper, in Definition.Entry. This wraps a TFileEntry member pointer in a callable that
// walks there.
template <class Member>
auto InEntry(Member TFileEntry::*member) {
  // The explicit Member& matters: without it the lambda would return a copy, and the field makers
  // could not write into the spec.
  return [member](TFileSpec& spec) -> Member& { return spec.Definition.Entry.*member; };
}

// The key must be present, since the optional is dereferenced unchecked. ReadFields ensures that
// by calling a field's reader only for keys it has found.
std::string NonEmptyText(const TManifestTable& table, std::string_view key) {
  std::string text = *table.Text(key);
  if (text.empty()) table.Fail(key, "must not be empty");
  return text;
}

TFields<TFileSpec> FileFields(TManifestNames& names) {
  TFields<TFileSpec> fields = {
      Required<TFileSpec>({"Source",
                           [](const TManifestTable& table, TFileSpec& spec) {
                             // Read as UTF-8 and not in the package's code page, because for a
                             // packaged file this is only a path on the build machine. AddExternal
                             // reads the key again through Text when the path itself goes into the
                             // package.
                             spec.Source = *table.Utf8("Source");
                             if (spec.Source.empty()) table.Fail("Source", "must not be empty");
                           }}),
      BoolField<TFileSpec>("External", &TFileSpec::External),
      BoolField<TFileSpec>("Recurse", &TFileSpec::Recurse),
      {"DestDir", [](const TManifestTable& table, TFileSpec& spec) { spec.DestDir = NonEmptyText(table, "DestDir"); }},
      {"DestName",
       [](const TManifestTable& table, TFileSpec& spec) { spec.DestName = NonEmptyText(table, "DestName"); }},
      {"Chunk",
       [](const TManifestTable& table, TFileSpec& spec) {
         spec.Definition.Chunk = *table.Utf8("Chunk");
         if (spec.Definition.Chunk.empty()) table.Fail("Chunk", "must not be empty; leave it out for a chunk of its own");
       }},
      TextField<TFileSpec>("FontTitle", InEntry(&TFileEntry::FontTitle)),
      AttributesField<TFileSpec>(InEntry(&TFileEntry::Attribs)),
      ChoiceField<TFileSpec, package::TFileEntryType>("Type", InEntry(&TFileEntry::FileType), FileTypes),
      FlagsField<TFileSpec, package::TFileOption, package::TFileOptions::Count>("Flags", InEntry(&TFileEntry::Options),
                                                                                FileFlags),
  };
  // The shared condition keys write to the installer entry, so they get an accessor that leads
  // from the spec to Definition.Entry. They must be in the list before ReadFields runs, or its
  // check for unknown keys would refuse them.
  AddInstallConditions(fields, [](TFileSpec& spec) -> TFileEntry& { return spec.Definition.Entry; }, names);
  return fields;
}

// Adds a backslash only where one is needed: "docs" and "a.txt" give "docs\a.txt", "docs\" gives
// the same, and an empty dir gives plain "a.txt" and not a path that starts at the root.
std::string JoinWindowsPath(std::string dir, const std::string& name) {
  if (!dir.empty() && dir.back() != '\\') dir.push_back('\\');
  return dir + name;
}

// The entry that installs one matched file.
TFileDefinition ForMatch(const TManifestTable& table, const TFileSpec& spec, const TSourceMatch& match) {
  // A copy, since one spec may serve many matches and each needs its own Source and DestName.
  TFileDefinition definition = spec.Definition;
  definition.Source = match.File;
  // DestName is the full target name, so the match's sub-directory plays no part. AddFromPackage
  // has already refused DestName where several files could match, so no two matches of a table get
  // the same name here.
  if (spec.DestName) {
    definition.Entry.DestName = *spec.DestName;
    return definition;
  }
  std::string relative;
  // Going part by part replaces the host's separators with backslashes. With SubDir "img/icons"
  // and the file "a.png", relative grows from "img" to "img\icons" and then, below, to
  // "img\icons\a.png".
  for (const std::filesystem::path& part : match.SubDir) relative = JoinWindowsPath(relative, part.string());
  relative = JoinWindowsPath(relative, match.File.filename().string());
  // Only the relative part is converted. DestDir was put in the package's code page when it was
  // read, and a second conversion would take its bytes for UTF-8.
  std::optional<std::string> ansi = ToAnsi(table.Context().PackageCodePage, relative);
  if (!ansi)
    table.Fail("Source", "the file name " + relative + " has characters that code page " +
                             std::to_string(table.Context().PackageCodePage.Number()) + " cannot hold");
  // DestDir can be missing here only for a Type other than "file"; the entry then gets the
  // relative name alone.
  definition.Entry.DestName = JoinWindowsPath(spec.DestDir.value_or(""), *ansi);
  return definition;
}

// Adds exactly one entry and does not look at the disk: wildcards and missing files are not
// examined, as the source is sought on the target machine.
void AddExternal(const TManifestTable& table, TFileSpec& spec, std::vector<TFileDefinition>& files) {
  // The test is for the key and not its value, so even Recurse = false is refused.
  for (std::string_view key : {"Recurse", "Chunk"})
    if (table.Find(key) != nullptr) table.Fail(key, "applies only to files in the package, not to External ones");
  TFileDefinition definition = spec.Definition;
  // The path goes into the entry, so it must fit the package's code page; Definition.Source, the
  // build machine's file, is not set.
  definition.Entry.SourcePath = *table.Text("Source");
  if (spec.DestName) {
    definition.Entry.DestName = *spec.DestName;
    // DestName holds a full name in this branch and a directory, or nothing, in the other. The
    // option is what tells the two apart.
    definition.Entry.Options.Include(package::foDestIsFullName);
  } else {
    definition.Entry.DestName = spec.DestDir.value_or("");
  }
  files.push_back(std::move(definition));
}

void AddFromPackage(const TManifestTable& table, TFileSpec& spec, std::vector<TFileDefinition>& files) {
  const std::string& source = spec.Source;
  const std::filesystem::path pattern = table.Context().HostPath(source);
  if (HasWildcards(pattern.parent_path().string()))
    table.Fail("Source", "wildcards may stand only in the file name, not in the directory");
  // Recurse counts as many even without a wildcard, since a plain name such as "readme.txt" may
  // turn up in several sub-directories. The checks below therefore depend on what the pattern
  // could match, not on how many files happen to match today.
  const bool many = spec.Recurse || HasWildcards(pattern.filename().string());
  if (spec.DestName && many) table.Fail("DestName", "needs a Source that names one file; use DestDir");
  if (spec.Definition.Entry.FileType != package::ftUserFile && many)
    table.Fail("Source", "must name one file for this Type");

  std::vector<TSourceMatch> matches;
  try {
    // Errors of the file system become manifest errors here, so that they carry the line of Source
    // like the others.
    matches = MatchSourcePattern(pattern, spec.Recurse);
  } catch (const std::filesystem::filesystem_error& error) {
    table.Fail("Source", error.what());
  }
  // No match is an error whatever Flags says; SkipMissingSource is not consulted at build time.
  if (matches.empty())
    table.Fail("Source", many ? "\"" + source + "\" matches no file" : "the file " + pattern.string() + " does not exist");
  for (const TSourceMatch& match : matches) files.push_back(ForMatch(table, spec, match));
}

}  // namespace

void ReadFiles(const TManifestContext& context, const toml::table& document, TPackageDefinition& definition,
               TManifestNames& names) {
  // Built once and used for every table; the readers keep no state of one table, as the spec is
  // passed to them.
  const TFields<TFileSpec> fields = FileFields(names);
  for (const TManifestTable& table : TablesOf(context, document, "files")) {
    TFileSpec spec;
    // Must come before ReadFields, so that versions given in the table replace the defaults and
    // not the other way round.
    SetDefaultVersions(context, spec.Definition.Entry);
    ReadFields(table, fields, spec);
    // These checks need several keys together, so they wait until all fields are read; the result
    // does not depend on the order of keys in the manifest.
    if (spec.DestDir && spec.DestName) table.Fail("DestName", "cannot be given together with DestDir");
    if (!spec.DestDir && !spec.DestName && spec.Definition.Entry.FileType == package::ftUserFile)
      table.Fail("DestDir", "is required (or DestName, for the full target name)");
    if (spec.External)
      AddExternal(table, spec, definition.Files);
    else
      AddFromPackage(table, spec, definition.Files);
  }
}

}  // namespace packbuild
