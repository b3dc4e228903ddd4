// Debug information: kept apart from the code (a package may ship without
// it), it maps each procedure's instruction offsets to source lines and
// columns, marks the statements where a debugger stops, and names the
// variables, record fields and enumeration values. It carries a checksum of
// the code it belongs to, so that it cannot be loaded for other code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pascal {

constexpr char DebugMagic[4] = {'C', 'V', 'P', 'D'};
constexpr std::uint16_t DebugVersion = 1;

struct DebugPosition {
  std::uint32_t Offset = 0;  // of the first instruction at this source position
  std::int32_t Line = 0;
  std::int32_t Column = 0;
  bool Statement = false;    // the first instruction of a statement
};

struct DebugProc {
  std::string Name;                  // as declared
  std::vector<DebugPosition> Positions;  // ascending offsets
  std::vector<std::string> SlotNames;    // parameters, then locals ("" for hidden ones)
};

struct DebugType {
  std::string Name;
  std::vector<std::string> Names;  // record field names, or enumeration value names
};

struct DebugInfo {
  std::uint32_t CodeChecksum = 0;
  std::vector<DebugProc> Procs;
  std::vector<std::string> GlobalNames;
  std::vector<DebugType> Types;  // by type index of the code

  // The source position of the instruction at offset.
  std::optional<DebugPosition> Find(std::uint32_t procNo, std::uint32_t offset) const;
};

std::uint32_t CodeChecksum(const std::string& code);
std::string WriteDebugInfo(const DebugInfo& info);
// Raises ScriptRuntimeError when damaged.
DebugInfo ReadDebugInfo(const std::string& data);

}  // namespace pascal
