// Reading and writing debug information.
#include "pascal/DebugInfo.h"

#include <algorithm>
#include <cstring>

#include "pascal/ByteReader.h"

namespace pascal {

// Looks up source positions by instruction offset and converts debug information to and from its
// binary form. WriteDebugInfo and ReadDebugInfo must handle the same fields in the same order and
// widths, as the data carries no field tags. The reader rejects unordered positions, because Find
// relies on a binary search. Find returns nothing for an unknown procedure or an offset before the
// first position.
std::optional<DebugPosition> DebugInfo::Find(std::uint32_t procNo, std::uint32_t offset) const {
  if (procNo >= Procs.size()) return std::nullopt;
  const auto& positions = Procs[procNo].Positions;
  // Finds the first position beyond the offset; the one before it covers the instruction. With
  // positions at 0, 4 and 9, offset 6 finds 9 and steps back to 4.
  auto it = std::upper_bound(positions.begin(), positions.end(), offset,
                             [](std::uint32_t o, const DebugPosition& p) { return o < p.Offset; });
  if (it == positions.begin()) return std::nullopt;
  return *(it - 1);
}

std::uint32_t CodeChecksum(const std::string& code) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (char c : code) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // change the result between platforms.
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

std::string WriteDebugInfo(const DebugInfo& info) {
  ByteWriter w;
  w.Bytes(std::string_view(DebugMagic, 4));
  w.U16(DebugVersion);
  w.U16(0);
  w.U32(info.CodeChecksum);
  w.U32(static_cast<std::uint32_t>(info.Procs.size()));
  for (const DebugProc& p : info.Procs) {
    w.String(p.Name);
    w.U32(static_cast<std::uint32_t>(p.Positions.size()));
    for (const DebugPosition& pos : p.Positions) {
      w.U32(pos.Offset);
      w.I32(pos.Line);
      w.I32(pos.Column);
      w.U8(pos.Statement ? 1 : 0);
    }
    w.U32(static_cast<std::uint32_t>(p.SlotNames.size()));
    for (const std::string& n : p.SlotNames) w.String(n);
  }
  w.U32(static_cast<std::uint32_t>(info.GlobalNames.size()));
  for (const std::string& n : info.GlobalNames) w.String(n);
  w.U32(static_cast<std::uint32_t>(info.Types.size()));
  for (const DebugType& t : info.Types) {
    w.String(t.Name);
    w.U32(static_cast<std::uint32_t>(t.Names.size()));
    for (const std::string& n : t.Names) w.String(n);
  }
  return std::move(w.Data());
}

DebugInfo ReadDebugInfo(const std::string& data) {
  ByteReader r(data);
  DebugInfo info;
  // The length is tested first, so the magic and the two 16-bit fields after it are known to be
  // present.
  if (r.Left() < 8 || std::memcmp(r.Bytes(4).data(), DebugMagic, 4) != 0)
    r.Fail(ErrorCode::InvalidHeader, "not debug information");
  if (r.U16() != DebugVersion) r.Fail(ErrorCode::VersionError, "debug information of another version");
  if (r.U16() != 0) r.Fail(ErrorCode::InvalidHeader, "unknown flags");
  info.CodeChecksum = r.U32();
  info.Procs.resize(r.Count(12));
  for (DebugProc& p : info.Procs) {
    p.Name = r.String();
    // 13 is the size of one position as written: 4 + 4 + 4 + 1 bytes.
    p.Positions.resize(r.Count(13));
    std::uint32_t last = 0;
    for (std::size_t i = 0; i < p.Positions.size(); ++i) {
      DebugPosition& pos = p.Positions[i];
      pos.Offset = r.U32();
      pos.Line = r.I32();
      pos.Column = r.I32();
      std::uint8_t statement = r.U8();
      // Offsets must strictly ascend, so duplicates fail too. The first is exempt, as it may be 0,
      // the starting value of last.
      if (statement > 1 || (i > 0 && pos.Offset <= last)) r.Fail(ErrorCode::InvalidOperand, "bad position");
      pos.Statement = statement == 1;
      last = pos.Offset;
    }
    p.SlotNames.resize(r.Count(4));
    for (std::string& n : p.SlotNames) n = r.String();
  }
  info.GlobalNames.resize(r.Count(4));
  for (std::string& n : info.GlobalNames) n = r.String();
  info.Types.resize(r.Count(8));
  for (DebugType& t : info.Types) {
    t.Name = r.String();
    t.Names.resize(r.Count(4));
    for (std::string& n : t.Names) n = r.String();
  }
  if (!r.AtEnd()) r.Fail(ErrorCode::InvalidHeader, "data after the end");
  return info;
}

}  // namespace pascal
