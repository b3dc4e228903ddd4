// External declarations: the import text the compiler makes, the "dll"
// special import handler that may rewrite the library name, and calls
// through the module table into native functions with integers, Booleans
// and strings, by value and by reference.
#include "pascal/DllImport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ScriptHarness.h"
#include "support/TempPrefix.h"
#include "win/Modules.h"

namespace {

// These five functions stand in for library exports. They have C linkage and plain C parameter
// types, matching what the script declarations below pass.
extern "C" int CvTestAdd3(int a, int b, int c) { return a + b + c; }
extern "C" int CvTestLength(const char* s) { return static_cast<int>(std::strlen(s)); }
extern "C" void CvTestDouble(int* n) { *n *= 2; }
extern "C" bool CvTestIsEven(int n) { return n % 2 == 0; }
// Writes six bytes and no terminating NUL, so the rest of the caller's buffer keeps its content.
// The buffer must hold at least six bytes.
extern "C" void CvTestFill(char* buffer) { std::memcpy(buffer, "filled", 6); }

// Puts the functions above into the module table under kernel32.dll before each test and resets
// the table afterwards. The prefix is a member, so it exists before SetUp and outlives TearDown.
class DllImportTest : public testing::Test {
 protected:
  void SetUp() override {
    win::RegisterBuiltInExports("kernel32.dll", {{"CvTestAdd3", reinterpret_cast<win::FARPROC>(&CvTestAdd3)},
                                                 {"CvTestLength", reinterpret_cast<win::FARPROC>(&CvTestLength)},
                                                 {"CvTestDouble", reinterpret_cast<win::FARPROC>(&CvTestDouble)},
                                                 {"CvTestIsEven", reinterpret_cast<win::FARPROC>(&CvTestIsEven)},
                                                 {"CvTestFill", reinterpret_cast<win::FARPROC>(&CvTestFill)}});
  }
  void TearDown() override { win::ResetModules(); }
  cvtest::TempPrefix prefix;  // exports are looked up against the running Windows
};

TEST(DllImportText, IsLibraryThenFunctionConventionAndOptions) {
  std::string error;
  auto text = pascal::BuildDllImportText("Add@files:tools.dll cdecl delayload", "ADD", error);
  ASSERT_TRUE(text);
  // The length is given because the text contains NULs, at which a plain C string would end. It is
  // 19 for the prefixed library, 3 for the function, 5 and 9 for the options, plus three
  // separators: 39.
  EXPECT_EQ(*text, std::string("dll:files:tools.dll\0Add\0cdecl\0delayload", 39));
  auto spec = pascal::ParseDllImportText(*text);
  ASSERT_TRUE(spec);
  EXPECT_EQ(spec->Library, "files:tools.dll");
  EXPECT_EQ(spec->Function, "Add");
  EXPECT_TRUE(spec->Cdecl);
  EXPECT_TRUE(spec->DelayLoad);
  auto plain = pascal::BuildDllImportText("Beep@user32.dll", "BEEP", error);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(pascal::ParseDllImportText(*plain)->Cdecl);
  // Without an "@" there is no library part, so no import text can be made.
  EXPECT_FALSE(pascal::BuildDllImportText("nolibrary", "X", error));
  EXPECT_FALSE(pascal::BuildDllImportText("f@lib.dll fastcall", "X", error));
  // The string is shared by the calls above; it now holds the message of the last failure.
  EXPECT_EQ(error, "Unknown option 'fastcall' of an external declaration");
  EXPECT_FALSE(pascal::ParseDllImportText("class:TButton"));
}

TEST_F(DllImportTest, ScriptsCallNativeFunctionsThroughTheModuleTable) {
  cvtest::ScriptHarness h;
  auto run = h.Run(R"(
function Add3(A, B, C: Integer): Integer; external 'CvTestAdd3@kernel32.dll stdcall';
function Len(const S: String): Integer; external 'CvTestLength@kernel32.dll cdecl';
procedure Twice(var N: Integer); external 'CvTestDouble@kernel32.dll cdecl delayload';
function IsEven(N: Integer): Boolean; external 'CvTestIsEven@kernel32.dll';
procedure Fill(var Buffer: String); external 'CvTestFill@kernel32.dll';
var N: Integer; B: String;
begin
  N := 21;
  Twice(N);
  B := StringOfChar(' ', 10);
  Fill(B);
  WriteLn(IntToStr(Add3(1, 2, 3)) + ' ' + IntToStr(Len('four')) + ' ' + IntToStr(N) + ' ' + B);
  if IsEven(N) and not IsEven(3) then WriteLn('even');
end.)");
  ASSERT_TRUE(run.Succeeded) << cvtest::Describe(run.CompileErrors) << run.Error.Message;
  // 6 is 1 + 2 + 3, 4 is the length of 'four', and 42 is 21 doubled through the var parameter. B
  // was made ten characters long beforehand, so four spaces remain after "filled".
  EXPECT_EQ(run.Output, "6 4 42 filled    \neven\n");
}

TEST_F(DllImportTest, TheDllHandlerSeesAndRewritesTheLibraryOnFirstUse) {
  cvtest::ScriptHarness h;
  std::vector<std::string> seen;
  h.Exec().RegisterSpecialImport("dll", [&](pascal::ScriptExec&, std::string& text) {
    // The library part runs from after the four characters "dll:" to the first NUL. Here the NUL
    // is at 19, so 15 characters are taken: "files:tools.dll".
    std::size_t nul = text.find('\0');
    seen.push_back(text.substr(4, nul - 4));
    // Everything from the NUL on is kept, so the function name and the options survive the new
    // library name.
    text = "dll:kernel32.dll" + text.substr(nul);
    return true;
  });
  ASSERT_TRUE(h.Load(R"(
function Add3(A, B, C: Integer): Integer; external 'CvTestAdd3@files:tools.dll stdcall';
var I, N: Integer;
begin
  for I := 1 to 3 do N := N + Add3(I, 0, 0);
  WriteLn(IntToStr(N));
end.)"));
  EXPECT_TRUE(seen.empty());  // nothing is resolved before the first call
  ASSERT_TRUE(h.Exec().RunProc(h.Exec().MainProc(), {})) << h.Exec().LastError().Message;
  // The loop adds 1 + 2 + 3, which shows that the rewritten library was the one called.
  EXPECT_EQ(h.Output(), "6\n");
  // Three calls leave one entry: the handler runs for the first call and the resolved function is
  // used again.
  EXPECT_EQ(seen, std::vector<std::string>{"files:tools.dll"});
}

TEST_F(DllImportTest, AFunctionThatCannotBeResolvedFailsTheCallNotTheLoad) {
  cvtest::ScriptHarness h;
  // Missing fails inside a try block, so the script can print the message and go on. Refused fails
  // outside one and ends the run.
  auto run = h.Run(R"(
function Missing: Integer; external 'NoSuchExport@kernel32.dll';
function Refused: Integer; external 'CvTestAdd3@other.dll';
begin
  try
    Missing;
  except
    WriteLn(GetExceptionMessage);
  end;
  Refused;
end.)");
  EXPECT_EQ(run.Output, "Cannot import MISSING: NoSuchExport not found in kernel32.dll\n");
  EXPECT_EQ(run.Error.Code, pascal::ErrorCode::CannotImport);
  EXPECT_EQ(run.ErrorLine, 10);
}

TEST(DllImportErrors, DeclarationsOfUnpassableTypesDoNotCompile) {
  cvtest::ScriptHarness h;
  auto run = h.Run("type R = record A: Integer; end;\nfunction F(X: R): Integer; external 'f@x.dll';\nbegin end.");
  // Fatal, because the next line reads the first error and needs it to exist.
  ASSERT_EQ(run.CompileErrors.size(), 1u);
  EXPECT_EQ(run.CompileErrors[0].Text, "Parameter 'X' has a type external functions cannot take");
}

}  // namespace
