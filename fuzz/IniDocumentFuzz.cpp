// INI files come from anywhere on the machine: reading one must never crash,
// a file read without damage must come back byte for byte, and a value set
// must be found again after the file is read back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "win/prefix/CodePage.h"
#include "win/prefix/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const win::prefix::CodePage Ansi(1252);
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  win::prefix::IniDocument document(Ansi, bytes);
  if (document.Damage()) return 0;
  if (document.Bytes() != bytes) std::abort();
  for (const std::string& section : document.SectionNames())
    for (const std::string& key : document.KeyNames(section)) document.Value(section, key);
  if (document.SetValue("Fuzz Section", "Fuzz Key", "fuzz value")) {
    win::prefix::IniDocument reread(Ansi, document.Bytes());
    if (reread.Value("fuzz section", "FUZZ KEY") != "fuzz value") std::abort();
  }
  return 0;
}
