// External DLL declarations: `external 'Name@lib.dll stdcall delayload'`.
//
// The import text the compiler stores, and that the host's "dll" special
// import handler sees and may rewrite, is
//   "dll:" LIBRARY NUL FUNCTION NUL CONVENTION NUL OPTIONS
// CONVENTION is "stdcall" or "cdecl"; OPTIONS is "delayload" or empty. The
// library name is everything between "dll:" and the first NUL, so a handler
// can replace it and keep the rest as it is.
#pragma once

#include <optional>
#include <string>

namespace pascal {

struct DllImportSpec {
  std::string Library;
  std::string Function;
  bool Cdecl = false;
  bool DelayLoad = false;
};

// The import text of the text after `external`, or nullopt with error set.
std::optional<std::string> BuildDllImportText(const std::string& spec, const std::string& declaredName,
                                              std::string& error);
// Reads an import text back; nullopt when it is not one.
std::optional<DllImportSpec> ParseDllImportText(const std::string& text);

}  // namespace pascal
