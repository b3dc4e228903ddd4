// cvpack MANIFEST.toml -o OUT [--loader[=PATH]]: the manifest is read and checked completely
// before the writer makes any file.
#include <optional>
#include <ostream>

#include "Commands.h"
#include "packbuild/Manifest.h"
#include "packbuild/PackageWriter.h"

namespace cvpack {

namespace {

const char* const Hint = "Type \"cvpack --help\" for help.";

// Used for the closing report only, so a size that cannot be read becomes 0 instead of an error;
// file_size itself would return the largest value.
std::uint64_t SizeOf(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  return error ? 0 : size;
}

}  // namespace

int RunBuildCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  std::string manifest;
  std::string output;
  // Tells a missing option from one with an empty value: "--loader=" still replaces the manifest's
  // loader, with an empty string.
  std::optional<std::string> loader;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--loader") {
      loader = packbuild::DefaultLoader;
    } else if (argument.starts_with("--loader=")) {
      // 9 is the length of "--loader=".
      loader = argument.substr(9);
    } else if (argument == "-o" || argument == "--output") {
      if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
        err << "cvpack: " << argument << " needs the output name. " << Hint << '\n';
        return 1;
      }
      // Takes the next argument and moves past it, even if it starts with a dash. When the option
      // is repeated, the last one counts.
      output = arguments[++i];
    } else if (argument.starts_with('-') && argument != "-") {
      err << "cvpack: unknown option '" << argument << "'. " << Hint << '\n';
      return 1;
    } else if (manifest.empty()) {
      // A lone "-" also arrives here and is taken as the manifest's name.
      manifest = argument;
    } else {
      err << "cvpack: one manifest at a time ('" << manifest << "' and '" << argument << "'). " << Hint << '\n';
      return 1;
    }
  }
  if (manifest.empty() || output.empty()) {
    err << "cvpack: a build needs a manifest and -o OUT. " << Hint << '\n';
    return 1;
  }

  packbuild::TPackageDefinition definition;
  try {
    // Only manifest errors are reported here; an exception from WritePackage below goes on to the
    // caller.
    definition = packbuild::LoadManifest(manifest);
  } catch (const packbuild::EManifestError& error) {
    err << "cvpack: " << error.what() << '\n';
    return 1;
  }
  // Applied after loading, so the command line wins over the manifest.
  if (loader) definition.Loader = *loader;
  const packbuild::TWrittenPackage written = packbuild::WritePackage(definition, output);

  const package::TSetupData& data = written.SetupData;
  out << "Wrote " << written.SetupFile.string() << " (" << SizeOf(written.SetupFile) << " bytes)";
  // Left out when the package is a single file. The counts come from the written setup data, not
  // from the manifest.
  if (!written.SliceFiles.empty()) out << " and " << written.SliceFiles.size() << " slice files";
  out << ": " << data.FileEntries.size() << " file entries, " << data.FileLocationEntries.size()
      << " files in " << written.ChunkCount << " chunks, " << data.LanguageEntries.size() << " languages.\n";
  return 0;
}

}  // namespace cvpack
