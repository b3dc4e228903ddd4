// The reg texts follow Wine's reg, so that its users find their way; the
// command names are ours.
#include "Usage.h"

namespace cvprefix {

namespace {

// Part of the help of all three reg operations. The roots listed here have to match the RootKeys
// table in RegKeyPath.cpp, which decides what is accepted. In a raw string backslashes, spaces and
// line breaks print as written, and a closing parenthesis directly followed by a double quote
// would end the text.
constexpr const char* KeyHelp = R"(  <key>
     Format: ROOT\Subkey

     ROOT: A predefined registry key. This must be one of the following
     (in any case):

         HKEY_LOCAL_MACHINE  | HKLM
         HKEY_CURRENT_USER   | HKCU
         HKEY_CLASSES_ROOT   | HKCR
         HKEY_USERS          | HKU
         HKEY_CURRENT_CONFIG | HKCC

     Subkey: The full path to a registry key under a given ROOT key.
     Quote it in the shell: cvprefix reg query 'HKCU\Software\Wine'
)";

// Ends the help of each reg operation. It starts without an empty line, so the text joined in
// front of it has to supply one.
constexpr const char* ViewHelp = R"(  /reg:32
     Access the registry using the 32-bit view.

  /reg:64
     Access the registry using the 64-bit view (the default).

Options may also start with '-' and are not case-sensitive. The registry is
the one of the prefix in WINEPREFIX (else ~/.wine); no Wine server may be
running for it.
)";

}  // namespace

// Printed by RunTool for help without a topic. The commands named here are the ones RunTool
// compares against, and the reg lines repeat the first lines of RegOperationUsage, so a new
// command or option has to be entered in each place. Status 0 also covers a deletion the user
// answered with no: Confirm returns false and RunRegDelete returns 0.
std::string ToolUsage() {
  return R"(Usage: cvprefix COMMAND [ARGUMENTS]

Creates, restarts and inspects Wine-compatible prefixes. Unless a command
names one, the prefix is the directory in WINEPREFIX, else ~/.wine.

Commands:
  init [DIR]       Create a fresh prefix in DIR (default: the prefix above).
                   A prefix that exists already is left as it is.
  reboot           Do what a restart of the prefix does, as Wine's
                   "wineboot -r": the restart-time file operations and the
                   RunOnce programs.
  reg OPERATION    Query and change the registry of the prefix, the way
                   Wine's reg does:
                     reg query KEY [/v NAME | /ve] [/s]
                     reg add KEY [/v NAME | /ve] [/t TYPE] [/s SEP] [/d DATA] [/f]
                     reg delete KEY [/v NAME | /ve | /va] [/f]
                   each with /reg:32 or /reg:64 (the default).
                   "cvprefix reg OPERATION --help" describes each.
  help             Show this text (also -h and --help).

Exit status: 0 on success, 1 on an error (the message is on standard error).
)";
}

// The choice of WINEPREFIX, else ~/.wine, is described in several of these texts, which have to
// agree.
std::string InitUsage() {
  return R"(Usage: cvprefix init [DIR]

Creates a fresh win64 prefix in DIR, or in the prefix of WINEPREFIX (else
~/.wine) when no DIR is given: drives, the folders of drive C: and a registry
that Wine and cvsetup both read. DIR must be missing or empty. A prefix that
exists already is left as it is.
)";
}

// The numbered steps tell the user the order of the work, so a change to that order has to be
// carried over here.
std::string RebootUsage() {
  return R"(Usage: cvprefix reboot

Does to the prefix of WINEPREFIX (else ~/.wine) what a restart does, in the
order Wine's boot does it, without starting Wine:
  1. the [rename] section of C:\windows\wininit.ini, which then becomes
     wininit.bak;
  2. the file operations queued in PendingFileRenameOperations, which is
     then removed;
  3. the programs of HKLM RunServicesOnce (not waited for) and of HKLM
     RunOnce (each waited for), 64-bit view first; each entry is removed
     before its program starts.
An operation that fails is reported on standard error and the rest goes on.
No Wine server may be running for the prefix.
)";
}

// The operations are shown in upper case, but RegOperationUsage compares with lower-case names, so
// a name as the user typed it has to be lowered before it is passed there.
std::string RegUsage() {
  return R"(Usage:
  cvprefix reg [operation] [parameters]

Supported operations:
  ADD | DELETE | QUERY

For help on a specific operation, type:
  cvprefix reg [operation] --help
)";
}

// Puts the operation's own options between KeyHelp and ViewHelp. The first literal is wrapped in
// std::string because two character pointers cannot be joined with +. The literal after KeyHelp
// begins with a line break, which makes the empty line before the options.
std::string RegOperationUsage(const std::string& operation) {
  if (operation == "query") {
    return std::string(R"(cvprefix reg query <key> [/v value_name | /ve] [/s]

  Queries a specified registry key and lists all immediate subkeys, values
  and data within that key. Use [/s] to recursively query each subkey.

)") + KeyHelp +
           R"(
  /v <value_name>
     The name of the registry value to query. If neither [/v] nor [/ve] is
     specified, all values under <key> are listed.

  /ve
     Query an unnamed registry value. This option queries the (Default)
     registry value.

  /s
     List all registry entries under <key> and its subkeys.

)" + ViewHelp;
  }
  // In this operation /s takes a separator, while in the query help it stands for recursion.
  if (operation == "add") {
    return std::string(R"(cvprefix reg add <key> [/v value_name | /ve] [/t type] [/s separator] [/d data] [/f]

  Adds a key to the registry or adds a new value to a given registry key.
  Without [/v], [/ve], [/t] and [/d] it only creates the key.

)") + KeyHelp +
           R"(
  /v <value_name>
     The name of the registry value to add.

  /ve
     Add an unnamed registry value. This option modifies the (Default)
     registry value.

  /t <type>
     The type of data to add to the registry. If [/t] is specified,
     <type> must be one of the following:

         REG_SZ    | REG_MULTI_SZ | REG_EXPAND_SZ
         REG_DWORD | REG_QWORD    | REG_BINARY   | REG_NONE

     If [/t] is not specified, the default data type is REG_SZ.
     REG_DWORD and REG_QWORD take a decimal number or 0x and hex digits,
     REG_BINARY a run of hex digits (0102ABCD).

  /s <separator>
     The character used to separate strings in REG_MULTI_SZ data.
     If [/s] is not specified, the default separator is \0.

  /d <data>
     The data to add to the new registry value.

  /f
     Modify the registry without prompting for confirmation. Without it, an
     existing value is only overwritten when the answer on standard input
     is yes.

)" + ViewHelp;
  }
  // Reached for every name other than query and add, without a check, so a new operation needs its
  // own branch above this line.
  return std::string(R"(cvprefix reg delete <key> [/v value_name | /ve | /va] [/f]

  Deletes a registry key (including all subkeys and values), or deletes
  one or more values from a given registry key. A root key cannot be
  deleted.

)") + KeyHelp +
         R"(
  /v <value_name>
     The name of the registry value to delete.

  /ve
     Delete an unnamed registry value. This option deletes the (Default)
     registry value.

  /va
     Delete all values from a registry key.

  /f
     Delete without prompting for confirmation. Without it, nothing is
     deleted unless the answer on standard input is yes.

)" + ViewHelp;
}

}  // namespace cvprefix
