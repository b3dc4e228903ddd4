// The manifest as a whole: its sections, read in the order their names are
// needed, into one definition that is returned only when all of it is sound.
#include "packbuild/Manifest.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "packbuild/ManifestSections.h"

namespace packbuild {

namespace {

constexpr std::string_view Sections[] = {"setup", "output", "languages",     "types",           "components",
                                         "tasks", "dirs",   "files",         "icons",           "ini",
                                         "registry", "installdelete", "uninstalldelete", "run", "uninstallrun"};

// Runs before any section is read, so a misspelt section name is reported instead of its entries
// being silently left out.
void CheckSections(const TManifestContext& context, const toml::table& document) {
  // Comes ahead of the general check, which would only call this an unknown section.
  if (const toml::node* code = document.get("code"))
    context.Fail(code->source(), "code", "scripts are not supported yet; remove the [code] section");
  // The table is ordered by key, not by place in the file, so the whole of it is searched for the
  // unknown section with the lowest line number.
  const toml::key* first = nullptr;
  for (auto&& [key, node] : document)
    if (std::find(std::begin(Sections), std::end(Sections), key.str()) == std::end(Sections) &&
        (first == nullptr || key.source().begin.line < first->source().begin.line))
      first = &key;
  if (first != nullptr) context.Fail(first->source(), first->str(), "unknown section");
}

// Position i in each list must be the index its name was registered under, so neither list may be
// reordered before this.
void SetUsed(const TManifestNames& names, TPackageDefinition& definition) {
  for (std::size_t i = 0; i < definition.Components.size(); ++i)
    definition.Components[i].Used = names.IsUsed(TNameKind::Component, static_cast<int>(i));
  for (std::size_t i = 0; i < definition.Tasks.size(); ++i)
    definition.Tasks[i].Used = names.IsUsed(TNameKind::Task, static_cast<int>(i));
}

}  // namespace

TPackageDefinition ParseManifest(std::string_view text, const std::filesystem::path& file) {
  TManifestContext context(file.string(), std::filesystem::absolute(file).parent_path());
  toml::table document;
  try {
    document = toml::parse(text, file.string());
  } catch (const toml::parse_error& error) {
    // Syntax errors are turned into the same exception type as all others; the key is empty
    // because none was read yet.
    context.Fail(error.source(), "", error.description());
  }
  CheckSections(context, document);

  TPackageDefinition definition;
  definition.BaseDir = context.BaseDir();
  // Shared by the readers below: languages and selections enter their names, and later entries
  // look them up. SetUsed comes last because any entry may still mark a component or task as used.
  TManifestNames names;
  ReadSetupSection(context, document, definition);
  ReadOutputSection(context, document, definition);
  ReadLanguages(context, document, definition, names);
  ReadSelections(context, document, definition, names);
  ReadInstallEntries(context, document, definition, names);
  ReadFiles(context, document, definition, names);
  SetUsed(names, definition);
  return definition;
}

TPackageDefinition LoadManifest(const std::filesystem::path& file) {
  // Binary mode keeps the line breaks as they are in the file on every platform.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw EManifestError(file.string() + ": cannot be opened");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EManifestError(file.string() + ": cannot be read");
  return ParseManifest(text, file);
}

}  // namespace packbuild
