// Writes a module in the compiled code format, field by field.
#include "pascal/ByteReader.h"
#include "pascal/ModuleFormat.h"

namespace pascal {

// Puts a 4-byte count before the entries of each table and checks nothing. ReadSections takes the
// same fields in the same order, so a change to either needs the same change in the other.
std::string WriteModule(const Module& module) {
  ByteWriter w;
  // The length is given because CodeMagic has no terminating zero.
  w.Bytes(std::string_view(CodeMagic, 4));
  w.U16(FormatVersion);
  // The flags field; the reader refuses any other value.
  w.U16(0);
  w.U32(static_cast<std::uint32_t>(module.Types.size()));
  for (const TypeRecord& t : module.Types) {
    w.U8(static_cast<std::uint8_t>(t.Kind));
    w.U8(static_cast<std::uint8_t>(t.Ordinal));
    w.I64(t.Low);
    w.I64(t.High);
    w.U32(t.Element);
    w.U32(t.Class);
    w.U32(t.Signature);
    w.U32(static_cast<std::uint32_t>(t.Fields.size()));
    for (std::uint32_t f : t.Fields) w.U32(f);
  }
  w.U32(static_cast<std::uint32_t>(module.Signatures.size()));
  for (const Signature& s : module.Signatures) {
    w.U8(s.HasResult ? 1 : 0);
    // Written even when there is no result, so that the fields after it keep their place.
    w.U32(s.Result);
    w.U32(static_cast<std::uint32_t>(s.Params.size()));
    for (const ParamSpec& p : s.Params) {
      w.U32(p.Type);
      w.U8(p.ByRef ? 1 : 0);
    }
  }
  w.U32(static_cast<std::uint32_t>(module.Imports.size()));
  for (const Import& i : module.Imports) {
    w.U8(static_cast<std::uint8_t>(i.Kind));
    w.String(i.Name);
    w.String(i.Text);
    w.U32(i.Owner);
    w.U32(i.Signature);
  }
  w.U32(static_cast<std::uint32_t>(module.Globals.size()));
  for (const Global& g : module.Globals) {
    w.String(g.Name);
    w.U32(g.Type);
    w.U8(static_cast<std::uint8_t>(g.Init));
    w.U32(g.InitIndex);
  }
  w.U32(static_cast<std::uint32_t>(module.Ints.size()));
  for (std::int64_t v : module.Ints) w.I64(v);
  w.U32(static_cast<std::uint32_t>(module.Floats.size()));
  for (double v : module.Floats) w.F64(v);
  w.U32(static_cast<std::uint32_t>(module.Strings.size()));
  for (const std::string& s : module.Strings) w.String(s);
  w.U32(static_cast<std::uint32_t>(module.Sets.size()));
  for (const SetBits& s : module.Sets)
    for (std::uint64_t word : s) w.U64(word);
  w.U32(static_cast<std::uint32_t>(module.Procs.size()));
  for (const Procedure& p : module.Procs) {
    w.String(p.Name);
    w.U32(p.Signature);
    w.I32(p.ResultSlot);
    w.U32(static_cast<std::uint32_t>(p.Locals.size()));
    for (const SlotSpec& s : p.Locals) {
      w.U32(s.Type);
      w.U8(s.ByRef ? 1 : 0);
    }
    // The procedure's code goes out as its stored bytes. Slots is left out, since CheckReferences
    // rebuilds it from the signature and the locals.
    w.String(p.Code);
  }
  w.I32(module.MainProc);
  // A plain return would not move implicitly here, as the expression is a call and not the name of
  // a local variable.
  return std::move(w.Data());
}

}  // namespace pascal
