// Compiled code comes from outside: the loader checks every byte. Damaged
// code (cut, flipped) and hand-made hostile code give the load error, never
// a crash; what loads is safe to run.
#include <gtest/gtest.h>

#include "pascal/ByteReader.h"
#include "pascal/ModuleFormat.h"
#include "ScriptHarness.h"

namespace {

using pascal::ErrorCode;
using pascal::Op;

// Touches many parts of the format at once: a record, a dynamic array, a var parameter, case,
// try/finally and Format. F(2, G[1].S) turns 'a' into 'a2' and returns 2 * 2 = 4; the finally part
// copies the record to T, so the line printed is 'a2' + '4' + '4'.
const char* Sample = R"(
type TRec = record A: Integer; S: String; end;
var G: array of TRec; T: TRec; N: Integer;
function F(X: Integer; var Y: String): Integer;
begin
  Y := Y + IntToStr(X);
  case X of 1..3: Result := X * 2; else Result := -1; end;
end;
begin
  SetLength(G, 2);
  G[1].S := 'a';
  try
    N := F(2, G[1].S);
  finally
    T := G[1];
  end;
  WriteLn(T.S + IntToStr(N) + Format('%d', [N]));
end.)";

// Uses EXPECT rather than ASSERT because GoogleTest's ASSERT macros return without a value and so
// cannot stand in a function that returns a string.
std::string SampleCode() {
  cvtest::ScriptHarness h;
  EXPECT_TRUE(h.Load(Sample)) << cvtest::Describe(h.Last().CompileErrors);
  return h.Code;
}

// Loads the code into a fresh executor and gives the error code, without running anything. WRITELN
// is registered with an empty declaration, so any declaration in the module is accepted for it.
// Each refusal must also carry a message, which is checked here for all callers.
ErrorCode LoadError(const std::string& code) {
  pascal::ScriptExec exec;
  exec.RegisterFunction("WRITELN", "", [](pascal::ScriptExec&, pascal::ParamStack&) { return true; });
  if (exec.LoadCode(code)) return ErrorCode::NoError;
  EXPECT_NE(exec.LastError().Message, "");
  return exec.LastError().Code;
}

TEST(Loader, TheSampleLoadsAndRuns) {
  cvtest::ScriptHarness h;
  auto run = h.Run(Sample);
  ASSERT_TRUE(run.Succeeded) << run.Error.Message;
  EXPECT_EQ(run.Output, "a244\n");
}

TEST(Loader, EveryCutOfTheCodeIsALoadError) {
  std::string code = SampleCode();
  // n stays below the full size, so the complete code is never among the cuts. The first cut is
  // the empty string.
  for (std::size_t n = 0; n < code.size(); ++n) {
    ErrorCode e = LoadError(code.substr(0, n));
    EXPECT_TRUE(e == ErrorCode::UnexpectedEof || e == ErrorCode::InvalidHeader) << "cut at " << n;
  }
}

TEST(Loader, EveryChangedByteIsCaughtOrHarmless) {
  std::string code = SampleCode();
  int refused = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    // Adding 1 gives the neighbouring value; adding 0x80 flips the top bit, which in a LEB128
    // number says whether another byte follows. The sum wraps within the byte.
    for (int delta : {1, 0x80}) {
      std::string damaged = code;
      damaged[i] = static_cast<char>(damaged[i] + delta);
      if (LoadError(damaged) != ErrorCode::NoError) ++refused;
    }
  }
  // Most bytes matter; the rest (a string's text, a constant) load as other valid code.
  EXPECT_GT(refused, static_cast<int>(code.size()));
}

TEST(Loader, HeaderAndVersionAreChecked) {
  std::string code = SampleCode();
  std::string magic = code;
  magic[0] = 'X';
  EXPECT_EQ(LoadError(magic), ErrorCode::InvalidHeader);
  std::string version = code;
  // The magic takes bytes 0 to 3, so the version starts at byte 4. The magic is left intact here,
  // which is why the error differs from the one above.
  version[4] = 9;
  EXPECT_EQ(LoadError(version), ErrorCode::VersionError);
  // Bytes after the end of the module are refused as well, so code cannot carry a tail.
  EXPECT_EQ(LoadError(code + "x"), ErrorCode::InvalidHeader);
  EXPECT_EQ(LoadError(""), ErrorCode::InvalidHeader);
}

// Hand-made modules: one procedure of the given code over an Integer type
// (0) and a String type (1), with one Integer local (slot 0) and one String
// local (slot 1).
struct Hostile {
  // The module under construction. A case may change its tables directly before Load, but not the
  // code of procedure 0, which Load replaces.
  pascal::Module M;
  pascal::ByteWriter Code;
  Hostile() {
    pascal::TypeRecord integer;
    integer.Low = INT32_MIN;
    integer.High = INT32_MAX;
    pascal::TypeRecord string;
    string.Kind = pascal::TypeKind::String;
    M.Types = {integer, string};
    M.Signatures.push_back({});
    pascal::Procedure p;
    p.Name = "P";
    p.Locals = {{0, false}, {1, false}};
    M.Procs.push_back(p);
  }
  // Appends one instruction, the opcode as a single byte and each operand as LEB128, so an
  // instruction's length depends on its operand values. Nothing is checked here, which lets a case
  // write nonsense. Returning the object allows calls to be chained.
  Hostile& I(Op op, std::initializer_list<std::int64_t> operands = {}) {
    Code.U8(static_cast<std::uint8_t>(op));
    for (std::int64_t v : operands) Code.Leb(v);
    return *this;
  }
  // Goes through WriteModule and the real loader, so a case tests the bytes as they would arrive
  // and not the structures in memory.
  ErrorCode Load() {
    M.Procs[0].Code = Code.Data();
    return LoadError(pascal::WriteModule(M));
  }
};

TEST(Loader, HostileInstructionsAreRefused) {
  struct Case {
    const char* What;
    std::function<void(Hostile&)> Build;
    ErrorCode Expected;
  };
  // The valid case comes first to show that the surrounding module loads. A refusal in a later
  // case then stems from its own instructions. Cases that write to Code directly do so because I()
  // can only produce well-formed opcodes and operands.
  const Case cases[] = {
      {"valid", [](Hostile& h) { h.I(Op::PushInt, {1}).I(Op::StoreLocal, {0}).I(Op::Return); }, ErrorCode::NoError},
      {"unknown opcode", [](Hostile& h) { h.Code.U8(250); }, ErrorCode::InvalidOpcode},
      {"operand cut off", [](Hostile& h) { h.Code.U8(static_cast<std::uint8_t>(Op::PushInt)); h.Code.U8(0x80); },
       ErrorCode::UnexpectedEof},
      {"stack underflow", [](Hostile& h) { h.I(Op::Pop).I(Op::Return); }, ErrorCode::InvalidOperand},
      {"string into an integer slot",
       [](Hostile& h) { h.I(Op::PushString, {0}).I(Op::StoreLocal, {0}).I(Op::Return); }, ErrorCode::InvalidOperand},
      {"integer added to a string",
       [](Hostile& h) { h.I(Op::LoadLocal, {1}).I(Op::PushInt, {1}).I(Op::Add, {4}).I(Op::Pop).I(Op::Return); },
       ErrorCode::InvalidOperand},
      {"slot out of range", [](Hostile& h) { h.I(Op::LoadLocal, {7}).I(Op::Pop).I(Op::Return); },
       ErrorCode::InvalidOperand},
      {"global out of range", [](Hostile& h) { h.I(Op::LoadGlobal, {0}).I(Op::Pop).I(Op::Return); },
       ErrorCode::InvalidOperand},
      {"jump into an instruction", [](Hostile& h) { h.I(Op::PushInt, {300}).I(Op::Jump, {1}); },
       ErrorCode::InvalidOperand},
      {"jump backwards out of the code", [](Hostile& h) { h.I(Op::Jump, {-4}); }, ErrorCode::InvalidOperand},
      {"falls off the end", [](Hostile& h) { h.I(Op::PushInt, {1}).I(Op::Pop); }, ErrorCode::InvalidOperand},
      {"return with a value left", [](Hostile& h) { h.I(Op::PushInt, {1}).I(Op::Return); }, ErrorCode::InvalidOperand},
      {"paths that disagree",
       [](Hostile& h) {
         h.I(Op::PushInt, {0}).I(Op::JumpIfTrue, {9}).I(Op::PushInt, {1}).I(Op::Return);  // 9: Return with 1 vs 0
       },
       ErrorCode::InvalidOperand},
      {"endless growth of the stack", [](Hostile& h) { h.I(Op::PushInt, {1}).I(Op::Jump, {0}); },
       ErrorCode::InvalidOperand},
      {"constant out of range", [](Hostile& h) { h.I(Op::PushString, {5}).I(Op::Pop).I(Op::Return); },
       ErrorCode::InvalidOperand},
      {"call of no procedure", [](Hostile& h) { h.I(Op::Call, {3}).I(Op::Return); }, ErrorCode::InvalidOperand},
      {"built-in out of range", [](Hostile& h) { h.I(Op::CallBuiltin, {200}).I(Op::Return); },
       ErrorCode::InvalidOperand},
      {"a reference read back", [](Hostile& h) { h.I(Op::RefLocal, {0}).I(Op::LoadRef).I(Op::Pop).I(Op::Return); },
       ErrorCode::NoError},
      {"operand too long",
       [](Hostile& h) {
         h.Code.U8(static_cast<std::uint8_t>(Op::PushInt));
         // Six bytes that each announce another one, then a final zero: seven bytes for the value
         // 0. The number is complete, so the error is a bad operand and not an early end, unlike
         // the operand cut off after a single 0x80.
         for (int i = 0; i < 6; ++i) h.Code.U8(0x80);
         h.Code.U8(0);
       },
       ErrorCode::InvalidOperand},
  };
  for (const Case& c : cases) {
    Hostile h;
    c.Build(h);
    // Set after Build so that string 0 exists in each case: PushString 0 is then a valid push, and
    // PushString 5 is out of range. Strings added by a Build function would be overwritten here.
    h.M.Strings = {"s"};
    EXPECT_EQ(h.Load(), c.Expected) << c.What;
  }
}

TEST(Loader, HostileTablesAreRefused) {
  struct Case {
    const char* What;
    std::function<void(pascal::Module&)> Build;
    ErrorCode Expected;
  };
  const Case cases[] = {
      {"type refers to a later type",
       [](pascal::Module& m) {
         pascal::TypeRecord arr;
         arr.Kind = pascal::TypeKind::DynArray;
         // The module holds types 0 and 1, so this array becomes type 2 and its element index
         // points past itself.
         arr.Element = 5;
         m.Types.push_back(arr);
       },
       ErrorCode::InvalidType},
      {"static array too large",
       [](pascal::Module& m) {
         pascal::TypeRecord arr;
         arr.Kind = pascal::TypeKind::StaticArray;
         arr.Low = 0;
         // The bounds 0 to 1 << 30 ask for 1,073,741,825 elements, though the record itself takes
         // only a few bytes in the file.
         arr.High = 1 << 30;
         arr.Element = 0;
         m.Types.push_back(arr);
       },
       ErrorCode::InvalidType},
      {"set of a wide type",
       [](pascal::Module& m) {
         pascal::TypeRecord set;
         set.Kind = pascal::TypeKind::Set;
         // Type 0 is the Integer type, with the full 32-bit range from INT32_MIN to INT32_MAX, far
         // too wide for the element of a set.
         set.Element = 0;
         m.Types.push_back(set);
       },
       ErrorCode::InvalidType},
      {"unknown type kind", [](pascal::Module& m) { m.Types[0].Kind = static_cast<pascal::TypeKind>(77); },
       ErrorCode::InvalidType},
      {"slot of no type", [](pascal::Module& m) { m.Procs[0].Locals.push_back({99, false}); }, ErrorCode::InvalidType},
      {"result slot without a result", [](pascal::Module& m) { m.Procs[0].ResultSlot = 0; }, ErrorCode::InvalidType},
      {"main procedure out of range", [](pascal::Module& m) { m.MainProc = 4; }, ErrorCode::NoMainProc},
      {"member of no class",
       [](pascal::Module& m) {
         pascal::Import imp;
         imp.Kind = pascal::ImportKind::Method;
         // Type 0 is the Integer type, so the method has an owner that exists but is no class.
         imp.Owner = 0;
         m.Imports.push_back(imp);
       },
       ErrorCode::InvalidType},
      {"unregistered native",
       [](pascal::Module& m) {
         pascal::Import imp;
         imp.Name = "NOSUCHFUNCTION";
         m.Imports.push_back(imp);
       },
       ErrorCode::CannotImport},
      {"native of another declaration",
       [](pascal::Module& m) {
         pascal::Import imp;
         imp.Name = "WRITELN";
         imp.Text = "procedure WriteLn(const S: Integer);";
         m.Imports.push_back(imp);
       },
       ErrorCode::NoError},  // the test executor registered WRITELN without a declaration
      {"global with a bad initial value",
       [](pascal::Module& m) {
         pascal::Global g;
         g.Name = "G";
         g.Init = pascal::InitKind::String;
         // Hostile adds no strings, and this loop does not either, so string 3 does not exist.
         g.InitIndex = 3;
         m.Globals.push_back(g);
       },
       ErrorCode::InvalidType},
  };
  for (const Case& c : cases) {
    Hostile h;
    // The body is a lone Return, which is valid code for this procedure, so a refusal comes from
    // the table the case changed.
    h.I(Op::Return);
    c.Build(h.M);
    EXPECT_EQ(h.Load(), c.Expected) << c.What;
  }
}

TEST(Loader, AHugeCountRunsIntoTheEndInsteadOfAllocating) {
  Hostile h;
  h.I(Op::Return);
  h.M.Procs[0].Code = h.Code.Data();
  std::string code = pascal::WriteModule(h.M);
  // The type count follows magic, version and flags.
  code[8] = code[9] = code[10] = static_cast<char>(0xFF);
  // With the three bytes before it, this reads as the LEB128 number 2^28 - 1, or 268,435,455
  // types, while only a few bytes follow. The loader must meet the end of the data while reading
  // records and must not reserve room for the stated count first.
  code[11] = 0x7F;
  EXPECT_EQ(LoadError(code), ErrorCode::UnexpectedEof);
}

// The module carries the declaration that WriteLn had at compile time, and loading compares it
// with the host's. An additional parameter is a mismatch; differences in letter case and spacing
// are not, as the second executor shows.
TEST(Loader, ADeclarationMismatchIsAnImportError) {
  cvtest::ScriptHarness h;
  ASSERT_TRUE(h.Load("begin WriteLn('x'); end."));
  pascal::ScriptExec exec;
  exec.RegisterFunction("WRITELN", "procedure WriteLn(const S: String; N: Integer);",
                        [](pascal::ScriptExec&, pascal::ParamStack&) { return true; });
  EXPECT_FALSE(exec.LoadCode(h.Code));
  EXPECT_EQ(exec.LastError().Code, ErrorCode::CannotImport);
  pascal::ScriptExec same;
  same.RegisterFunction("WRITELN", "procedure  writeln(const S : String) ;",
                        [](pascal::ScriptExec&, pascal::ParamStack&) { return true; });
  EXPECT_TRUE(same.LoadCode(h.Code)) << same.LastError().Message;
}

}  // namespace
