// cvpack inspect PACKAGE [--offset N]: the package is read through a
// throw-away prefix with the engine's reader and printed field by field.
#include <charconv>
#include <filesystem>
#include <ostream>

#include "Commands.h"
#include "win/prefix/ThrowAwayPrefix.h"
#include "Usage.h"
#include "packbuild/PackageInspector.h"
#include "packbuild/PackagePrinter.h"

namespace cvpack {

namespace {

const char* const Hint = "Type \"cvpack --help inspect\" for help.";

// Accepts only a run of decimal digits: from_chars takes no blanks and no sign for an unsigned
// type, and the test against end refuses text that stops early, such as "12x" or "0x10". A number
// too large for a DWORD comes back as an error: 4294967295 passes, 4294967296 does not.
std::optional<win::DWORD> ParseOffset(const std::string& text) {
  win::DWORD value = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || at != end) return std::nullopt;
  return value;
}

const char* FoundByText(packbuild::TSetupDataSource source) {
  switch (source) {
    case packbuild::TSetupDataSource::GivenOffset:
      return "as given";
    case packbuild::TSetupDataSource::OffsetTable:
      return "from the offset table";
    case packbuild::TSetupDataSource::Identification:
      return "found by its identification";
  }
  // Reached only for a value that none of the cases names.
  return "";
}

}  // namespace

int RunInspectCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  std::string package;
  std::optional<win::DWORD> offset;
  // Options and the package may come in any order. The first bad argument ends the command, so a
  // later --help is then not seen.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      out << InspectUsage();
      return 0;
    }
    if (argument == "--offset") {
      // The bounds test comes first, so arguments[i + 1] is read only when it exists. The
      // assignment is tested for holding a value, not for being nonzero: "--offset 0" is valid. A
      // repeated --offset replaces the earlier one.
      if (i + 1 == arguments.size() || !(offset = ParseOffset(arguments[i + 1]))) {
        err << "cvpack: --offset needs a decimal byte offset below 4 GB. " << Hint << '\n';
        return 1;
      }
      ++i;
    } else if (argument.starts_with('-')) {
      err << "cvpack: unknown option '" << argument << "'. " << Hint << '\n';
      return 1;
    } else if (package.empty()) {
      package = argument;
    } else {
      err << "cvpack: inspect takes one package. " << Hint << '\n';
      return 1;
    }
  }
  if (package.empty()) {
    err << "cvpack: inspect needs a package. " << Hint << '\n';
    return 1;
  }
  // With an error_code the test does not throw on a file system error; it gives false, and the
  // user gets the message below.
  std::error_code error;
  if (!std::filesystem::is_regular_file(package, error)) {
    err << "cvpack: " << package << ": no such file\n";
    return 1;
  }

  packbuild::TInspectedPackage inspected;
  try {
    // The prefix has to live while the package is read through its link, and it is gone before the
    // printing starts. As the whole read is finished by then, a package that fails to read leaves
    // nothing on out.
    win::prefix::TThrowAwayPrefix prefix;
    inspected = packbuild::InspectPackage(prefix.LinkHostFile(package), offset);
  } catch (const std::exception& failure) {
    err << "cvpack: " << package << ": " << failure.what() << '\n';
    return 1;
  }
  out << "Package " << package << '\n';
  out << "SetupDataOffset = " << inspected.SetupDataOffset << " (" << FoundByText(inspected.FoundBy) << ")\n";
  // The line is left out when there is no file data offset. An offset of 0 is a value of its own
  // and is marked as slice files.
  if (inspected.FileDataOffset)
    out << "FileDataOffset = " << *inspected.FileDataOffset
        << (*inspected.FileDataOffset == 0 ? " (slice files)" : "") << '\n';
  out << "SetupDataEnd = " << inspected.SetupDataEnd << '\n';
  packbuild::PrintSetupData(out, inspected.SetupData);
  return 0;
}

}  // namespace cvpack
