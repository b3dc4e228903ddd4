/*
 * Turns a value's name, type number and raw bytes into one line of text. FormatRegValueLine gets
 * the type's name and the form of the data separately, and ValueLine joins them with the value's
 * name. The form depends on the type and, for numbers, on the size too, so data that does not fit
 * its type is still shown. No code page is converted here; the bytes of strings pass through as
 * they are.
 */
#include "RegQueryOutput.h"

#include <cstdio>

#include "win/Constants.h"

namespace cvprefix {

namespace {

constexpr const char* Indent = "    ";

std::string HexRun(const std::vector<win::BYTE>& data) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string text;
  for (win::BYTE byte : data) {
    text.push_back(Digits[byte >> 4]);
    text.push_back(Digits[byte & 0xF]);
  }
  return text;
}

// Runs from the last byte down, so the first byte ends up lowest: 01 02 00 00 gives 0x201. The
// callers pass 4 or 8 bytes; with more than 8 the high ones would be shifted out.
win::ULONGLONG LittleEndian(const std::vector<win::BYTE>& data) {
  win::ULONGLONG value = 0;
  for (std::size_t i = data.size(); i-- > 0;) value = value << 8 | data[i];
  return value;
}

std::string Hex(win::ULONGLONG value) {
  // Holds the longest result: 0x, 16 digits and the NUL, 19 characters.
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// Each string ends in a NUL and the list in one more; those two are left
// out, every other NUL shows as \0.
std::string MultiString(const std::vector<win::BYTE>& data) {
  // For example, the five bytes a, 0, b, 0, 0 lose the last two and are shown as a\0b.
  std::string strings(data.begin(), data.end());
  if (strings.ends_with(std::string(2, '\0')))
    strings.resize(strings.size() - 2);
  else if (strings.ends_with('\0'))
    strings.pop_back();
  std::string text;
  for (char c : strings) text += c ? std::string(1, c) : std::string("\\0");
  return text;
}

std::string ValueLine(const std::string& name, const std::string& typeName, const std::string& data) {
  // Indent is a bare pointer; the std::string from DisplayValueName is what makes the first +
  // work.
  return Indent + DisplayValueName(name) + Indent + typeName + Indent + data + "\n";
}

}  // namespace

std::string DisplayValueName(const std::string& name) { return name.empty() ? "(Default)" : name; }

std::string RegTypeName(win::DWORD type) {
  switch (type) {
    case win::REG_NONE: return "REG_NONE";
    case win::REG_SZ: return "REG_SZ";
    case win::REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case win::REG_BINARY: return "REG_BINARY";
    case win::REG_DWORD: return "REG_DWORD";
    case win::REG_DWORD_BIG_ENDIAN: return "REG_DWORD_BIG_ENDIAN";
    case win::REG_LINK: return "REG_LINK";
    case win::REG_MULTI_SZ: return "REG_MULTI_SZ";
    case 8: return "REG_RESOURCE_LIST";
    case 9: return "REG_FULL_RESOURCE_DESCRIPTOR";
    case 10: return "REG_RESOURCE_REQUIREMENTS_LIST";
    case win::REG_QWORD: return "REG_QWORD";
    default: return Hex(type);
  }
}

std::string FormatRegData(win::DWORD type, const std::vector<win::BYTE>& data) {
  switch (type) {
    case win::REG_SZ:
    case win::REG_EXPAND_SZ: {
      std::string text(data.begin(), data.end());
      // Without a NUL, find gives npos and substr keeps the whole text.
      return text.substr(0, text.find('\0'));
    }
    case win::REG_MULTI_SZ: return MultiString(data);
    // Wine's reg shows REG_DWORD_BIG_ENDIAN like REG_DWORD, and stores it so.
    case win::REG_DWORD:
    case win::REG_DWORD_BIG_ENDIAN:
      // A REG_DWORD of only two bytes, 01 00, is shown as 0100.
      if (data.size() == 4) return Hex(LittleEndian(data));
      return HexRun(data);
    case win::REG_QWORD:
      if (data.size() == 8) return Hex(LittleEndian(data));
      return HexRun(data);
    default: return HexRun(data);
  }
}

std::string FormatRegValueLine(const std::string& name, win::DWORD type, const std::vector<win::BYTE>& data) {
  return ValueLine(name, RegTypeName(type), FormatRegData(type, data));
}

std::string FormatDefaultNotSetLine() { return ValueLine("", "REG_SZ", "(value not set)"); }

}  // namespace cvprefix
