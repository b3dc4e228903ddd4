#include "win/prefix/RegistryWriter.h"

#include <cstdio>

namespace win::prefix {

namespace {

constexpr char EscapeLetters[33] = ".......abtnvfr.............e....";
constexpr char HexDigits[17] = "0123456789abcdef";

bool IsHexDigitUnit(char16_t unit) {
  return (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'f') || (unit >= 'A' && unit <= 'F');
}

void AppendFormat(std::string& out, const char* format, unsigned value) {
  char buffer[16];
  int length = std::snprintf(buffer, sizeof buffer, format, value);
  out.append(buffer, static_cast<std::size_t>(length));
}

// Escapes as Wine does; `special` is the pair of characters that get a
// backslash besides the backslash itself. Returns the number of characters
// written, which the wrapping of hex data counts.
std::size_t AppendEscaped(std::string& out, std::u16string_view text, std::string_view special) {
  std::size_t start = out.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    bool hasNext = i + 1 < text.size();
    if (unit > 127) {
      // Four digits when the next character would otherwise extend the number.
      AppendFormat(out, hasNext && IsHexDigitUnit(text[i + 1]) ? "\\x%04x" : "\\x%x", unit);
    } else if (unit < 32) {
      if (EscapeLetters[unit] != '.') {
        out += '\\';
        out += EscapeLetters[unit];
      } else {
        AppendFormat(out, hasNext && text[i + 1] >= '0' && text[i + 1] <= '7' ? "\\%03o" : "\\%o", unit);
      }
    } else {
      char c = static_cast<char>(unit);
      if (c == '\\' || special.find(c) != std::string_view::npos) out += '\\';
      out += c;
    }
  }
  return out.size() - start;
}

std::u16string_view StringUnits(const std::vector<BYTE>& data, std::u16string& storage) {
  storage.resize(data.size() / 2);
  for (std::size_t i = 0; i < storage.size(); ++i)
    storage[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  return storage;
}

void AppendValue(std::string& out, const RegistryValue& value) {
  std::size_t count;
  if (value.Name.empty()) {
    out += "@=";
    count = 2;
  } else {
    out += '"';
    count = 1 + AppendEscaped(out, value.Name, "\"");
    out += "\"=";
    count += 2;
  }

  const std::vector<BYTE>& data = value.Data;
  switch (value.Type) {
    case 1:
    case 2:
    case 7:
      // Only data ending in a NUL unit can be written as a string; the
      // writer drops that NUL and the reader adds it back.
      if (data.size() < 2 || data.size() % 2 != 0 || data[data.size() - 2] != 0 || data.back() != 0) break;
      {
        if (value.Type != 1) AppendFormat(out, "str(%x):", value.Type);
        out += '"';
        std::u16string storage;
        std::u16string_view units = StringUnits(data, storage);
        AppendEscaped(out, units.substr(0, units.size() - 1), "\"");
        out += "\"\n";
      }
      return;
    case 4:
      if (data.size() != 4) break;
      AppendFormat(
          out, "dword:%08x\n",
          static_cast<unsigned>(data[0] | (data[1] << 8) | (data[2] << 16)) | (static_cast<unsigned>(data[3]) << 24));
      return;
    default: break;
  }

  if (value.Type == 3) {
    out += "hex:";
    count += 4;
  } else {
    std::size_t before = out.size();
    AppendFormat(out, "hex(%x):", value.Type);
    count += out.size() - before;
  }
  // Wine breaks after the comma once the line is longer than 76 characters.
  for (std::size_t i = 0; i < data.size(); ++i) {
    out += HexDigits[data[i] >> 4];
    out += HexDigits[data[i] & 0xF];
    count += 2;
    if (i + 1 < data.size()) {
      out += ',';
      if (++count > 76) {
        out += "\\\n  ";
        count = 2;
      }
    }
  }
  out += '\n';
}

void AppendKey(std::string& out, const RegistryKey& key, const std::string& path, bool isRoot) {
  if (key.IsVolatile) return;
  // A key that has only subkeys is implied by them and not written.
  if (!key.Values().empty() || key.Subkeys().empty() || key.Class || key.IsLink) {
    out += "\n[";
    out += path;
    std::int64_t sinceEpoch =
        static_cast<std::int64_t>(key.Time) - static_cast<std::int64_t>(RegistryTicksFrom1601To1970);
    AppendFormat(out, "] %u\n", static_cast<unsigned>(sinceEpoch / static_cast<std::int64_t>(RegistryTicksPerSecond)));
    out += "#time=";
    AppendFormat(out, "%x", static_cast<unsigned>(key.Time >> 32));
    AppendFormat(out, "%08x\n", static_cast<unsigned>(key.Time & 0xFFFFFFFFu));
    if (key.Class) {
      out += "#class=\"";
      AppendEscaped(out, *key.Class, "\"");
      out += "\"\n";
    }
    if (key.IsLink) out += "#link\n";
    for (const RegistryValue& value : key.Values()) AppendValue(out, value);
  }
  for (const std::unique_ptr<RegistryKey>& subkey : key.Subkeys()) {
    std::string subkeyPath = isRoot ? std::string() : path + "\\\\";
    AppendEscaped(subkeyPath, subkey->Name(), "[]");
    AppendKey(out, *subkey, subkeyPath, false);
  }
}

}  // namespace

std::string WriteRegistryFile(const RegistryKey& root, std::string_view rootLabel, std::string_view arch) {
  std::string out = "WINE REGISTRY Version 2\n;; All keys relative to ";
  out += rootLabel;
  out += "\n\n#arch=";
  out += arch;
  out += '\n';
  AppendKey(out, root, std::string(), true);
  return out;
}

}  // namespace win::prefix
