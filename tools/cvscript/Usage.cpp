/*
 * Supplies the help text as one fixed string. The commands, the two procedure declarations, the
 * error layouts and the exit codes are written out by hand here, so a change to any of them in the
 * commands needs the same change in this text.
 */
#include "Usage.h"

namespace cvscript {

// The text starts right after the opening parenthesis, so no blank line comes first, and it ends
// with its own line break. Parentheses may be used freely inside; only one followed directly by a
// double quote would end the string.
std::string ToolUsage() {
  return R"(Usage: cvscript run FILE
       cvscript compile FILE -o OUT [-g DEBUGOUT]
       cvscript dis OUT
       cvscript --help

Compiles and runs scripts of the setup's Pascal dialect outside a setup.

  run FILE
     Compiles the script FILE and runs its main block (begin ... end.).
     Besides the language's own built-ins the script may call
       procedure Write(const S: String);    text to standard output
       procedure WriteLn(const S: String);  the same with a line break

  compile FILE -o OUT [-g DEBUGOUT]
     Compiles FILE with the same two procedures declared and writes the
     compiled code, as a package stores it, to OUT. With -g the debug
     information (positions to lines and columns, names of variables) goes
     to DEBUGOUT; the code itself never holds it. A file is replaced only
     once it is written in full.

  dis OUT
     Lists compiled code: its header, imports, globals and every
     procedure's instructions with their offsets.

Errors go to standard error:
  FILE(LINE:COL): Error: TEXT       a compile error (all of them are listed)
  Runtime Error (at PROC:POS):      an error the script did not handle, with
  TEXT                              procedure number and code offset, then
    at FILE(LINE:COL)               its message and its place in FILE

Exit code: 0 success; 1 run-time error, unreadable or unwritable file,
damaged compiled code; 2 compile error; 3 wrong command line.
)";
}

}  // namespace cvscript
