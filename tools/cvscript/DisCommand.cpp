// cvscript dis: the listing of a compiled code file.
#include "Commands.h"
#include "ScriptSource.h"
#include "pascal/Disassembler.h"

namespace cvscript {

int RunDisCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.size() != 1) {
    err << "cvscript dis: expected one compiled code file. Type \"cvscript --help\" for help.\n";
    return ExitUsage;
  }
  const std::string& path = arguments.front();
  std::string listing = pascal::Disassemble(ReadWholeFile(path));
  // The listing of code that does not read is one line naming the damage.
  constexpr std::string_view ErrorPrefix = "error: ";
  if (listing.compare(0, ErrorPrefix.size(), ErrorPrefix) == 0) {
    err << path << ": " << listing.substr(ErrorPrefix.size());
    return ExitFailure;
  }
  out << listing;
  if (!listing.empty() && listing.back() != '\n') out << '\n';
  return ExitSuccess;
}

}  // namespace cvscript
