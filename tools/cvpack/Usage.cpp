/*
 * Holds the two help texts as fixed strings and hands them out by value. The main program prints
 * either one for --help, and the inspect command prints its own text when it meets --help among
 * its arguments. Nothing ties the texts to the parsers, so a change to an option or an exit code
 * has to be repeated here.
 */
#include "Usage.h"

namespace cvpack {

// The raw literal starts right after its opening parenthesis, so there is no blank first line, and
// it ends with a newline, so callers add none. A closing parenthesis followed by a double quote
// would end the text early.
std::string ToolUsage() {
  return R"(Usage: cvpack MANIFEST.toml -o OUT [--loader[=PATH]]
       cvpack inspect PACKAGE [--offset N]
       cvpack --help [inspect]

Builds a setup package from a TOML manifest.

  MANIFEST.toml
     The manifest: the setup header, the languages, the entries, the files
     to pack and the output layout. Relative paths in it start from the
     manifest's own directory.

  -o OUT
     Where the package goes. A single package file is written to the file
     OUT; a package in slices is written to the directory OUT: SETUP.0 and
     the slice files, or with disk folders DISK1/ (SETUP.0 and the slices
     of disk 1), DISK2/, and so on.

  --loader, --loader=PATH
     Starts a single package file with the line "#!/usr/bin/env cvload"
     (or "#!PATH") and makes it executable, so that it runs by itself:
     ./setup.bin /Silent. Replaces the manifest's Loader key.

Nothing is replaced until the whole package is written: a failed build
leaves OUT as it was.

  inspect PACKAGE
     Prints the setup data of a package: see "cvpack --help inspect".

Exit code 0 on success, 1 on any error.
)";
}

std::string InspectUsage() {
  return R"(Usage: cvpack inspect PACKAGE [--offset N]

Prints the setup header and every entry list of a package, read with the
engine's own reader, one field per line under its record name.

  PACKAGE
     A single package file or a SETUP.0. The setup data is found through
     the offset table at the end of a package file; without one, at the
     first setup data identification in the file.

  --offset N
     The setup data begins at byte N (decimal) of PACKAGE.

A damaged package gives the reader's error and exit code 1.
)";
}

}  // namespace cvpack
