/*
 * Holds the help text that main prints to standard output for --help.
 */
#include "Usage.h"

namespace cvload {

std::string Usage() {
  // A raw string, so quotes and line breaks stand as they are printed, and the text starts right
  // after the parenthesis to avoid an empty first line. A closing parenthesis directly followed by
  // a quote would end it. Nothing ties it to ParseLoaderArguments or RunLoader: a changed option
  // or exit code must be carried over by hand.
  return R"(Usage: cvload [--cvsetup PATH] [--verbose] PACKAGE [SWITCHES...]
       cvload --help

Runs a single package file: starts the setup engine on it, on the prefix
that WINEPREFIX names (else ~/.wine, made first when there is none). A
package built with a "#!" line for cvload runs by itself:
  ./setup.bin /Silent

  PACKAGE
     A single package file, as cvpack writes it. Its offset table says
     where the setup data and the file data begin. (A package in slices
     is started from its SETUP.0 with cvsetup alone.)

  SWITCHES
     Everything after PACKAGE goes to the engine as it is: /Silent,
     /VerySilent, /NoRestart, /Lang=NAME, /DIR=PATH, ...

  --cvsetup PATH
     The engine to start. Without it, cvsetup beside cvload, else cvsetup
     on PATH.

  --verbose, -v
     Tells on standard error how the engine is started and what it reports
     to the loader.

The engine gets "/SL4", the handle of cvload's window, the package as a
Windows path of the prefix and the two offsets, then the switches. It
reports the language it activated to that window and, when the
installation needs a restart, asks for one; cvload restarts the prefix
once the engine has ended, as "cvprefix reboot" does.

The exit code is the engine's; 1 when cvload itself cannot run the package
or the restart fails.
)";
}

}  // namespace cvload
