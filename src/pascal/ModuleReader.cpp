// Reads compiled code back: the sections field by field, then every cross
// reference (types, signatures, imports, constants, slots), then each
// procedure's instructions (Verifier.cpp). Nothing of a damaged module
// reaches the VM.
#include <cstring>

#include "pascal/ByteReader.h"
#include "pascal/ModuleFormat.h"

namespace pascal {

namespace {

// Being [[noreturn]], it lets the lines after a failed test use the value as checked.
[[noreturn]] void Invalid(ErrorCode code, const std::string& what) {
  throw ScriptRuntimeError(code, ErrorText(code) + ": " + what);
}

// Takes the fields in exactly the order WriteModule puts them out. Only the shape is tested here:
// enum bytes and indices are stored as they come, and CheckReferences judges them once the tables
// they point into are complete.
void ReadSections(ByteReader& r, Module& m) {
  // The eight bytes are magic (4), version (2) and flags (2). The length is tested first, so that
  // short input is reported as a bad header before anything is taken from it.
  if (r.Left() < 8 || std::memcmp(r.Bytes(4).data(), CodeMagic, 4) != 0)
    Invalid(ErrorCode::InvalidHeader, "not compiled script code");
  // Tested before the flags, so that code of another format version reports VersionError whatever
  // its next bytes hold.
  std::uint16_t version = r.U16();
  if (version != FormatVersion)
    Invalid(ErrorCode::VersionError, "format version " + std::to_string(version) + ", expected " +
                                         std::to_string(FormatVersion));
  if (r.U16() != 0) Invalid(ErrorCode::InvalidHeader, "unknown flags");

  // The argument of Count is the size of the smallest possible entry. For a type with no fields: 1
  // + 1 + 8 + 8 bytes, three 4-byte indices and the 4-byte field count make 34. A field added to
  // an entry must be added to this number too.
  m.Types.resize(r.Count(34));
  for (TypeRecord& t : m.Types) {
    t.Kind = static_cast<TypeKind>(r.U8());
    t.Ordinal = static_cast<OrdinalKind>(r.U8());
    t.Low = r.I64();
    t.High = r.I64();
    t.Element = r.U32();
    t.Class = r.U32();
    t.Signature = r.U32();
    t.Fields.resize(r.Count(4));
    for (std::uint32_t& f : t.Fields) f = r.U32();
  }
  m.Signatures.resize(r.Count(9));
  for (Signature& s : m.Signatures) {
    std::uint8_t hasResult = r.U8();
    // A flag byte has one valid form for each value; 2 is an error and not another way to write
    // true.
    if (hasResult > 1) r.Fail(ErrorCode::InvalidType, "bad signature");
    s.HasResult = hasResult == 1;
    s.Result = r.U32();
    s.Params.resize(r.Count(5));
    for (ParamSpec& p : s.Params) {
      p.Type = r.U32();
      std::uint8_t byRef = r.U8();
      if (byRef > 1) r.Fail(ErrorCode::InvalidType, "bad parameter");
      p.ByRef = byRef == 1;
    }
  }
  // 17 = kind (1), two empty strings of 4 length bytes each, owner (4) and signature (4).
  m.Imports.resize(r.Count(17));
  for (Import& i : m.Imports) {
    i.Kind = static_cast<ImportKind>(r.U8());
    i.Name = r.String();
    i.Text = r.String();
    i.Owner = r.U32();
    i.Signature = r.U32();
  }
  m.Globals.resize(r.Count(13));
  for (Global& g : m.Globals) {
    g.Name = r.String();
    g.Type = r.U32();
    g.Init = static_cast<InitKind>(r.U8());
    g.InitIndex = r.U32();
  }
  m.Ints.resize(r.Count(8));
  for (std::int64_t& v : m.Ints) v = r.I64();
  m.Floats.resize(r.Count(8));
  for (double& v : m.Floats) v = r.F64();
  m.Strings.resize(r.Count(4));
  for (std::string& s : m.Strings) s = r.String();
  m.Sets.resize(r.Count(32));
  for (SetBits& s : m.Sets)
    for (std::uint64_t& word : s) word = r.U64();
  // 20 = five 4-byte items: name length, signature, result slot, number of locals and code length.
  m.Procs.resize(r.Count(20));
  for (Procedure& p : m.Procs) {
    p.Name = r.String();
    p.Signature = r.U32();
    p.ResultSlot = r.I32();
    p.Locals.resize(r.Count(5));
    for (SlotSpec& s : p.Locals) {
      s.Type = r.U32();
      std::uint8_t byRef = r.U8();
      if (byRef > 1) r.Fail(ErrorCode::InvalidType, "bad slot");
      s.ByRef = byRef == 1;
    }
    // Still raw bytes here; DecodeProcedure turns them into instructions after the tables have
    // been checked.
    p.Code = r.String();
  }
  m.MainProc = r.I32();
  if (!r.AtEnd()) r.Fail(ErrorCode::InvalidHeader, "data after the end of the code");
}

// Types may refer only to types before them, so that no type contains
// itself and every default value is finite.
void CheckTypes(const Module& m) {
  // values[i] is the number of values in one variable of type i, counting the variable itself. It
  // is filled in index order, so the entry of an earlier type is ready when a later type adds it
  // up.
  std::vector<std::uint64_t> values(m.Types.size());
  for (std::size_t i = 0; i < m.Types.size(); ++i) {
    const TypeRecord& t = m.Types[i];
    const std::string where = "type " + std::to_string(i);
    auto earlier = [&](std::uint32_t ref) {
      // Since i is below the table size, this one comparison also rejects indices past the end.
      // Type 0 can refer to nothing, type 3 to types 0, 1 and 2.
      if (ref >= i) Invalid(ErrorCode::InvalidType, where + " refers to a later type");
    };
    std::uint64_t count = 1;
    switch (t.Kind) {
      case TypeKind::Ordinal:
        if (t.Ordinal >= OrdinalKind::Count || t.Low > t.High) Invalid(ErrorCode::InvalidType, where);
        break;
      case TypeKind::Float:
      case TypeKind::String:
        break;
      case TypeKind::Set:
        earlier(t.Element);
        // The element type has passed its own check, so Low <= High holds and these two tests
        // confine both bounds to 0..255.
        if (m.Types[t.Element].Kind != TypeKind::Ordinal || m.Types[t.Element].Low < 0 ||
            m.Types[t.Element].High > 255)
          Invalid(ErrorCode::InvalidType, where + ": set of a type beyond 0..255");
        break;
      case TypeKind::Record:
        count = 1;
        for (std::uint32_t f : t.Fields) {
          earlier(f);
          // A record of two ordinals counts 1 + 1 + 1 = 3. Testing inside the loop keeps the sum
          // small however many fields there are.
          count += values[f];
          if (count > MaxTypeValues) Invalid(ErrorCode::InvalidType, where + " too large");
        }
        break;
      case TypeKind::StaticArray: {
        earlier(t.Element);
        // Unsigned: the bounds come from outside and their difference may not fit.
        const std::uint64_t span = static_cast<std::uint64_t>(t.High) - static_cast<std::uint64_t>(t.Low);
        // span is one less than the number of items. Limiting it first keeps span + 1 from
        // wrapping to 0 for the full 64-bit range, and the product below within 2^40.
        if (t.Low > t.High || span >= MaxTypeValues) Invalid(ErrorCode::InvalidType, where + ": bad index range");
        // For bounds 1..10 and an ordinal element, span is 9 and the count 1 + 10 * 1 = 11.
        count = 1 + (span + 1) * values[t.Element];
        if (count > MaxTypeValues) Invalid(ErrorCode::InvalidType, where + " too large");
        break;
      }
      case TypeKind::DynArray:
        // The count stays 1 whatever the element is, because the items are not part of the
        // variable's default value.
        earlier(t.Element);
        break;
      case TypeKind::Object:
        if (t.Class >= m.Imports.size() || m.Imports[t.Class].Kind != ImportKind::Class)
          Invalid(ErrorCode::InvalidType, where + ": no class");
        break;
      case TypeKind::Method:
        if (t.Signature >= m.Signatures.size()) Invalid(ErrorCode::InvalidType, where + ": no signature");
        break;
      default:
        Invalid(ErrorCode::InvalidType, where + ": unknown kind");
    }
    values[i] = count;
  }
}

// Later steps index with what earlier ones have checked: globals and procedures rely on the types
// and signatures. The module is not const because the slot table of each procedure is built here.
void CheckReferences(Module& m) {
  const auto typeCount = m.Types.size();
  auto type = [&](std::uint32_t t, const std::string& where) {
    if (t >= typeCount) Invalid(ErrorCode::InvalidType, where + " names no type");
  };
  for (std::size_t i = 0; i < m.Signatures.size(); ++i) {
    const Signature& s = m.Signatures[i];
    const std::string where = "signature " + std::to_string(i);
    if (s.HasResult) type(s.Result, where);
    for (const ParamSpec& p : s.Params) type(p.Type, where);
    if (s.Params.size() > MaxSlots) Invalid(ErrorCode::InvalidType, where + " has too many parameters");
  }
  for (std::size_t i = 0; i < m.Imports.size(); ++i) {
    const Import& imp = m.Imports[i];
    const std::string where = "import " + std::to_string(i);
    if (imp.Kind >= ImportKind::Count) Invalid(ErrorCode::InvalidType, where + ": unknown kind");
    if (imp.Signature >= m.Signatures.size()) Invalid(ErrorCode::InvalidType, where + ": no signature");
    // Native, Dll and Class imports stand alone. Any other kind is a member and must name a class
    // import, which may come before or after it in the table.
    if (imp.Kind != ImportKind::Native && imp.Kind != ImportKind::Dll && imp.Kind != ImportKind::Class) {
      if (imp.Owner >= m.Imports.size() || m.Imports[imp.Owner].Kind != ImportKind::Class)
        Invalid(ErrorCode::InvalidType, where + ": member of no class");
    }
  }
  CheckTypes(m);
  for (std::size_t i = 0; i < m.Globals.size(); ++i) {
    const Global& g = m.Globals[i];
    const std::string where = "global " + std::to_string(i);
    // Must come before the next line, which uses g.Type as an index.
    type(g.Type, where);
    TypeKind kind = m.Types[g.Type].Kind;
    // Stays false for an unknown init kind, so that case ends in the same error as a wrong type or
    // index.
    bool fits = false;
    switch (g.Init) {
      case InitKind::None:
        fits = true;
        break;
      case InitKind::Int:
        fits = kind == TypeKind::Ordinal && g.InitIndex < m.Ints.size();
        break;
      case InitKind::Float:
        fits = kind == TypeKind::Float && g.InitIndex < m.Floats.size();
        break;
      case InitKind::String:
        fits = kind == TypeKind::String && g.InitIndex < m.Strings.size();
        break;
      case InitKind::Set:
        fits = kind == TypeKind::Set && g.InitIndex < m.Sets.size();
        break;
      default:
        break;
    }
    if (!fits) Invalid(ErrorCode::InvalidType, where + ": bad initial value");
  }
  for (std::size_t i = 0; i < m.Procs.size(); ++i) {
    Procedure& p = m.Procs[i];
    const std::string where = "procedure " + std::to_string(i);
    if (p.Signature >= m.Signatures.size()) Invalid(ErrorCode::InvalidType, where + ": no signature");
    const Signature& s = m.Signatures[p.Signature];
    if (s.Params.size() + p.Locals.size() > MaxSlots) Invalid(ErrorCode::InvalidType, where + ": too many slots");
    // Parameters take the first slots and locals follow: with two parameters and three locals,
    // slots 0 and 1 are parameters and 2 to 4 locals. The parameter types were checked with the
    // signatures.
    p.Slots.clear();
    for (const ParamSpec& param : s.Params) p.Slots.push_back({param.Type, param.ByRef});
    for (const SlotSpec& local : p.Locals) {
      type(local.Type, where);
      p.Slots.push_back(local);
    }
    if (s.HasResult) {
      // The negative test comes before the cast to unsigned. The slot must hold the result by
      // value and have the same type index as the signature's result.
      if (p.ResultSlot < 0 || static_cast<std::size_t>(p.ResultSlot) >= p.Slots.size() ||
          p.Slots[p.ResultSlot].ByRef || p.Slots[p.ResultSlot].Type != s.Result)
        Invalid(ErrorCode::InvalidType, where + ": bad result slot");
    } else if (p.ResultSlot != -1) {
      Invalid(ErrorCode::InvalidType, where + ": result slot without result");
    }
  }
  // -1 stands for a module without a main procedure.
  if (m.MainProc != -1) {
    if (m.MainProc < 0 || static_cast<std::size_t>(m.MainProc) >= m.Procs.size())
      Invalid(ErrorCode::NoMainProc, "main procedure out of range");
    // The loop above has checked this procedure's signature index, so it can be used directly.
    const Signature& s = m.Signatures[m.Procs[m.MainProc].Signature];
    if (s.HasResult || !s.Params.empty()) Invalid(ErrorCode::NoMainProc, "main procedure with parameters");
  }
}

}  // namespace

Module ReadModule(const std::string& code) {
  Module m;
  ByteReader r(code);
  ReadSections(r, m);
  CheckReferences(m);
  // Runs after the whole of CheckReferences, because an instruction may name any procedure, a
  // later one included, and needs its signature and slots to be valid.
  for (std::size_t i = 0; i < m.Procs.size(); ++i) DecodeProcedure(m, m.Procs[i], static_cast<std::uint32_t>(i));
  return m;
}

}  // namespace pascal
