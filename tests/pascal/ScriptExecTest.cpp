// The host's side of the executor: the parameter stack's positions,
// RunProc with temporaries (last parameter first, result last), procedure
// and global look-up, and exceptions crossing native functions both ways.
#include "pascal/ScriptExec.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "ScriptHarness.h"

namespace {

using pascal::ErrorCode;
using pascal::ParamStack;
using pascal::ScriptExec;
using pascal::ScriptVariable;
using pascal::TempType;

// A type of its own lets the tests tell that the very exception thrown by the host comes back, and
// not a std::runtime_error made from its message.
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Four parameters and a result make five positions: D is 0, C is 1, B is 2, A is 3 and the result
// is 4. ParamPosition turns a declaration index into a position, here 3 minus the index, while the
// getters, setters and IsVarParam take positions.
TEST(ParamStack, PositionsAreParametersLastFirstThenResult) {
  cvtest::ScriptHarness h;
  std::vector<std::string> seen;
  h.AddFunction("function Mix(A: Integer; const B: String; var C: String; D: Boolean): Integer;",
                [&](ScriptExec&, ParamStack& s) {
                  EXPECT_EQ(s.Count(), 5);
                  EXPECT_EQ(s.FunctionName(), "MIX");
                  EXPECT_EQ(s.ResultPosition(), 4);
                  EXPECT_EQ(s.ParamPosition(0), 3);
                  EXPECT_EQ(s.ParamPosition(3), 0);
                  EXPECT_TRUE(s.IsVarParam(1));
                  EXPECT_FALSE(s.IsVarParam(2));
                  seen.push_back(std::to_string(s.GetInt(3)) + s.GetString(2) + s.GetString(1) +
                                 (s.GetBool(0) ? "T" : "F"));
                  // Position 1 is the var parameter C, so this write must arrive in the script's
                  // S.
                  s.SetString(1, s.GetString(1) + "+");
                  s.SetInt(4, 99);
                  return true;
                });
  auto run = h.Run(R"(
var S: String;
begin
  S := 'c';
  WriteLn(IntToStr(Mix(7, 'b', S, True)) + ' ' + S);
end.)");
  ASSERT_TRUE(run.Succeeded) << cvtest::Describe(run.CompileErrors) << run.Error.Message;
  // The host's checks sit inside the handler, so seen also proves that it was called exactly once,
  // with 7, 'b', 'c' and True.
  EXPECT_EQ(seen, std::vector<std::string>{"7bcT"});
  EXPECT_EQ(run.Output, "99 c+\n");
}

TEST(ParamStack, WritesAreTruncatedToTheDeclaredTypeAndCheckedForKind) {
  cvtest::ScriptHarness h;
  h.AddFunction("procedure SetByte(var B: Byte);", [](ScriptExec&, ParamStack& s) {
    // A Byte keeps the low eight bits: 300 - 256 = 44, the number the script prints.
    s.SetInt(0, 300);
    return true;
  });
  h.AddFunction("procedure Wrong(var B: Byte);", [](ScriptExec&, ParamStack& s) {
    s.SetString(0, "not a byte");
    return true;
  });
  auto run = h.Run(R"(
var B: Byte;
begin
  SetByte(B);
  WriteLn(IntToStr(B));
  Wrong(B);
end.)");
  // The first call succeeds and its output stays; the second ends the run because a string cannot
  // be written to a Byte at all. Only the size of a number is adjusted, not its kind.
  EXPECT_EQ(run.Output, "44\n");
  EXPECT_EQ(run.Error.Code, ErrorCode::TypeMismatch);
}

TEST(ParamStack, ArraysOfStringsAreReadAndFilled) {
  cvtest::ScriptHarness h;
  // The type must be declared before AddFunction, whose declaration text refers to it by name.
  h.Decls().AddTypes("type TArrayOfString = array of String;");
  h.AddFunction("function Split(const S: String; var Parts: TArrayOfString): Integer;",
                [](ScriptExec&, ParamStack& s) {
                  std::string text = s.GetString(s.ParamPosition(0));
                  EXPECT_EQ(s.ParamPosition(1), 0);
                  // Parts is a var parameter and may arrive with elements from the script, so it
                  // is emptied before it is filled.
                  s.SetArrayLength(0, 0);
                  std::size_t start = 0;
                  int n = 0;
                  while (true) {
                    std::size_t comma = text.find(',', start);
                    s.SetArrayLength(0, n + 1);
                    // For 'a,bb,c' the commas are at 1 and 4, giving 'a', 'bb' and then 'c'. In
                    // the last round comma is npos, and npos - start is a huge length that substr
                    // cuts to the end of the text. An empty text gives one empty part.
                    s.SetArrayString(0, n++, text.substr(start, comma - start));
                    if (comma == std::string::npos) break;
                    start = comma + 1;
                  }
                  s.SetInt(s.ResultPosition(), s.GetArrayLength(0));
                  return true;
                });
  auto run = h.Run(R"(
var P: TArrayOfString; N: Integer;
begin
  N := Split('a,bb,c', P);
  WriteLn(IntToStr(N) + P[0] + P[1] + P[2]);
end.)");
  ASSERT_TRUE(run.Succeeded) << cvtest::Describe(run.CompileErrors) << run.Error.Message;
  EXPECT_EQ(run.Output, "3abbc\n");
}

TEST(ParamStack, AHandlerThatReportsFailureEndsTheCallWithCode17) {
  cvtest::ScriptHarness h;
  h.AddFunction("procedure Refuse;", [](ScriptExec&, ParamStack&) { return false; });
  auto run = h.Run("begin\n  Refuse;\nend.");
  EXPECT_EQ(run.Error.Code, ErrorCode::CouldNotCallProc);
  EXPECT_EQ(pascal::ErrorText(ErrorCode::CouldNotCallProc), "Could not call proc");
  EXPECT_EQ(run.ErrorLine, 2);
}

const char* EventScript = R"(
var
  Calls: Integer;
  WizardForm: TObject;

function NextButtonClick(CurPage: Integer): Boolean;
begin
  Calls := Calls + 1;
  Result := CurPage <> 10;
end;

function UpdateReadyMemo(Space, NewLine, Info: String): String;
begin
  Result := Space + Info + NewLine;
end;

procedure Count(var N: Integer);
begin
  N := N * 2;
end;

procedure Decide(const Text: String; var CanClose: Boolean);
begin
  CanClose := Text = 'ok';
end;

procedure Fail(Code: Integer);
begin
  if Code > 0 then RaiseException('failed with ' + IntToStr(Code));
end;
)";

TEST(RunProc, TakesItsArgumentsLastFirstThenTheResult) {
  cvtest::ScriptHarness h;
  ASSERT_TRUE(h.Load(EventScript)) << cvtest::Describe(h.Last().CompileErrors);
  ScriptExec& exec = h.Exec();
  // Look-up by name is exact and the stored names are in upper case. -1 means not found, so a host
  // that may lack a procedure has to test for it before RunProc.
  EXPECT_EQ(exec.FindProc("NEXTBUTTONCLICK"), 0);
  EXPECT_EQ(exec.FindProc("nextbuttonclick"), -1);  // the host upper-cases
  EXPECT_EQ(exec.FindProc("MISSING"), -1);

  ScriptVariable page(TempType::Integer), result(TempType::Byte);
  page.SetInteger(10);
  // The list mirrors the parameter stack: parameters from last to first, then the result. A
  // Boolean result is received in a Byte temporary as 0 or 1; page 10 gives 0 and page 1 below
  // gives 1.
  ASSERT_TRUE(exec.RunProc(exec.FindProc("NEXTBUTTONCLICK"), {&page, &result}));
  EXPECT_EQ(result.GetByte(), 0);
  page.SetInteger(1);
  ASSERT_TRUE(exec.RunProc(exec.FindProc("NEXTBUTTONCLICK"), {&page, &result}));
  EXPECT_EQ(result.GetByte(), 1);

  ScriptVariable space(TempType::String), newLine(TempType::String), info(TempType::String),
      memo(TempType::String);
  space.SetString("  ");
  newLine.SetString("\r\n");
  info.SetString("dir");
  // The declaration reads Space, NewLine, Info, so Info comes first here. The three texts differ,
  // so the joined memo shows if two of them were swapped.
  ASSERT_TRUE(exec.RunProc(exec.FindProc("UPDATEREADYMEMO"), {&info, &newLine, &space, &memo}));
  EXPECT_EQ(memo.GetString(), "  dir\r\n");

  ScriptVariable n(TempType::Integer);
  n.SetInteger(21);
  ASSERT_TRUE(exec.RunProc(exec.FindProc("COUNT"), {&n}));
  EXPECT_EQ(n.GetInteger(), 42);  // a var parameter writes the temporary back

  ScriptVariable canClose(TempType::Byte), reason(TempType::String);
  canClose.SetByte(1);
  reason.SetString("no");
  // CanClose is the last parameter and therefore comes first. It starts at 1 and must come back as
  // 0, which shows that the script wrote it and that it was not merely left alone.
  ASSERT_TRUE(exec.RunProc(exec.FindProc("DECIDE"), {&canClose, &reason}));
  EXPECT_EQ(canClose.GetByte(), 0);
  reason.SetString("ok");
  ASSERT_TRUE(exec.RunProc(exec.FindProc("DECIDE"), {&canClose, &reason}));
  EXPECT_EQ(canClose.GetByte(), 1);
}

TEST(RunProc, RejectsAWrongParameterListWithoutRunning) {
  cvtest::ScriptHarness h;
  ASSERT_TRUE(h.Load(EventScript));
  ScriptExec& exec = h.Exec();
  ScriptVariable text(TempType::String), result(TempType::Byte);
  // One temporary for a procedure that needs two: the number is wrong, which gives a different
  // code from the next call, where the number is right but a String stands in for an Integer.
  EXPECT_FALSE(exec.RunProc(exec.FindProc("NEXTBUTTONCLICK"), {&result}));
  EXPECT_EQ(exec.LastError().Code, ErrorCode::CouldNotCallProc);
  EXPECT_FALSE(exec.RunProc(exec.FindProc("NEXTBUTTONCLICK"), {&text, &result}));
  EXPECT_EQ(exec.LastError().Code, ErrorCode::TypeMismatch);
  EXPECT_FALSE(exec.RunProc(99, {}));
  EXPECT_EQ(exec.LastError().Code, ErrorCode::ProcOutOfRange);
  int global = exec.FindGlobal("CALLS");
  ASSERT_GE(global, 0);
  EXPECT_TRUE(exec.DescribeVariable(pascal::VariableKind::Global, -1, global, "").has_value());
  // NextButtonClick adds 1 to Calls, so the value 0 proves that none of the refused calls reached
  // its body.
  EXPECT_EQ(exec.DescribeVariable(pascal::VariableKind::Global, -1, global, "")->Value, "0");
}

TEST(RunProc, AScriptExceptionReachesTheHostAsTheErrorState) {
  cvtest::ScriptHarness h;
  ASSERT_TRUE(h.Load(EventScript));
  ScriptExec& exec = h.Exec();
  ScriptVariable code(TempType::Integer);
  code.SetInteger(3);
  // RunProc does not throw for a script exception; it returns false and leaves the details in
  // LastError.
  ASSERT_FALSE(exec.RunProc(exec.FindProc("FAIL"), {&code}));
  const pascal::ScriptErrorState& e = exec.LastError();
  EXPECT_EQ(e.Code, ErrorCode::CustomError);
  EXPECT_EQ(e.Message, "failed with 3");
  EXPECT_EQ(e.ProcNo, exec.FindProc("FAIL"));
  // Set only when a C++ exception is behind the error. RaiseException in the script leaves it
  // empty.
  EXPECT_FALSE(e.NativeException);
  // The error state holds a procedure number and a position in its code; SourceOf turns the pair
  // into a line of the source.
  auto at = exec.SourceOf(e.ProcNo, e.Position);
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(at->Line, 29);
  // The executor is usable again and keeps its globals.
  code.SetInteger(0);
  // Code 0 skips the raise, so this run succeeds, and a successful run also clears the error of
  // the failed one.
  EXPECT_TRUE(exec.RunProc(exec.FindProc("FAIL"), {&code}));
  EXPECT_EQ(exec.LastError().Code, ErrorCode::NoError);
}

TEST(NativeExceptions, AHostExceptionIsCaughtByTheScript) {
  cvtest::ScriptHarness h;
  // The return type is spelled out because the body only throws; it would otherwise be deduced as
  // void and not fit a handler that returns bool.
  h.AddFunction("procedure Explode(const Why: String);", [](ScriptExec&, ParamStack& s) -> bool {
    throw HostError("host says " + s.GetString(0));
  });
  auto run = h.Run(R"(
begin
  try
    Explode('no');
  except
    WriteLn('caught: ' + GetExceptionMessage);
  end;
end.)");
  EXPECT_TRUE(run.Succeeded) << run.Error.Message;
  // The script sees the text of what() as GetExceptionMessage, and once its except block has
  // handled the exception the run counts as successful.
  EXPECT_EQ(run.Output, "caught: host says no\n");
}

TEST(NativeExceptions, AnUncaughtHostExceptionReachesTheHostAsItself) {
  cvtest::ScriptHarness h;
  h.AddFunction("procedure Explode(const Why: String);", [](ScriptExec&, ParamStack& s) -> bool {
    throw HostError("host says " + s.GetString(0));
  });
  auto run = h.Run(R"(
procedure Inner;
begin
  try
    Explode('later');
  finally
    WriteLn('finally ran');
  end;
end;
begin
  Inner;
end.)");
  ASSERT_FALSE(run.Succeeded);
  EXPECT_EQ(run.Output, "finally ran\n");
  EXPECT_EQ(run.Error.Code, ErrorCode::Exception);
  // The position is that of the Explode call. Neither the finally block that ran afterwards nor
  // the call of Inner may replace it.
  EXPECT_EQ(run.ErrorLine, 5);
  // Has to be an ASSERT: rethrow_exception on an empty pointer is undefined behaviour.
  ASSERT_TRUE(run.Error.NativeException);
  EXPECT_THROW(std::rethrow_exception(run.Error.NativeException), HostError);
}

// A bare raise in the except block must pass on the stored C++ exception itself and not a new
// script error with the same message.
TEST(NativeExceptions, AReRaisedHostExceptionKeepsTheOriginal) {
  cvtest::ScriptHarness h;
  h.AddFunction("procedure Explode;", [](ScriptExec&, ParamStack&) -> bool { throw HostError("boom"); });
  auto run = h.Run("begin\n  try\n    Explode;\n  except\n    raise;\n  end;\nend.");
  ASSERT_FALSE(run.Succeeded);
  ASSERT_TRUE(run.Error.NativeException);
  EXPECT_THROW(std::rethrow_exception(run.Error.NativeException), HostError);
}

TEST(Reentrancy, ANativeFunctionCallsBackIntoTheScript) {
  cvtest::ScriptHarness h;
  // The handler starts a second run on the executor that is in the middle of calling it. The inner
  // run must leave the outer one's parameter stack intact, since the result is written to it
  // afterwards. Scripts pass the name in upper case because FindProc needs it so.
  h.AddFunction("function CallBack(const Name: String; N: Integer): Integer;", [](ScriptExec& exec, ParamStack& s) {
    ScriptVariable n(TempType::Integer), result(TempType::Integer);
    n.SetInteger(static_cast<std::int32_t>(s.GetInt(s.ParamPosition(1))));
    // A failed inner run only returns false, so the handler throws its message as a HostError.
    // That is how 'unlucky' from Square reaches the except block of the outer script, through each
    // level of nesting in turn.
    if (!exec.RunProc(exec.FindProc(s.GetString(s.ParamPosition(0))), {&n, &result}))
      throw HostError(exec.LastError().Message);
    s.SetInt(s.ResultPosition(), result.GetInteger());
    return true;
  });
  auto run = h.Run(R"(
var Depth: Integer;
function Square(N: Integer): Integer;
begin
  Result := N * N;
  if N = 13 then RaiseException('unlucky');
end;
function Nested(N: Integer): Integer;
begin
  if N = 0 then Result := 0 else Result := CallBack('NESTED', N - 1) + 1;
end;
begin
  WriteLn(IntToStr(CallBack('SQUARE', 12)));
  WriteLn(IntToStr(Nested(20)));
  try
    CallBack('SQUARE', 13);
  except
    WriteLn(GetExceptionMessage);
  end;
  try
    Nested(100000);
  except
    WriteLn(GetExceptionMessage);
  end;
end.)");
  EXPECT_TRUE(run.Succeeded) << cvtest::Describe(run.CompileErrors) << run.Error.Message;
  // Runs inside runs end in a stack overflow long before the C++ stack would.
  EXPECT_EQ(run.Output, "144\n20\nunlucky\nStack overflow\n");
}

TEST(Globals, FindGlobalAndSetGlobalObject) {
  cvtest::ScriptHarness h;
  ASSERT_TRUE(h.Load(EventScript));
  ScriptExec& exec = h.Exec();
  int form = exec.FindGlobal("WIZARDFORM");
  ASSERT_GE(form, 0);
  EXPECT_EQ(exec.FindGlobal("NOSUCH"), -1);
  // Only supplies an address that is not null, to stand for a live object.
  int dummy = 0;
  EXPECT_TRUE(exec.SetGlobalObject(form, {&dummy, 0}));
  EXPECT_EQ(exec.DescribeVariable(pascal::VariableKind::Global, -1, form, "")->Value, "TObject");
  // An empty object reference sets the variable back to nil, which a host can use when the object
  // goes away.
  EXPECT_TRUE(exec.SetGlobalObject(form, {}));
  EXPECT_EQ(exec.DescribeVariable(pascal::VariableKind::Global, -1, form, "")->Value, "nil");
  EXPECT_FALSE(exec.SetGlobalObject(exec.FindGlobal("CALLS"), {&dummy, 0}));  // not of a class type
}

// Down never stops calling itself and passes a string one character longer each time, so the
// overflow occurs with many strings still held in open calls. The three million rounds before it
// must finish, so a long loop alone is no error, and their output must survive the failure.
TEST(Limits, DeepRecursionAndLongLoopsEndCleanly) {
  cvtest::ScriptHarness h;
  auto run = h.Run(R"(
var N: Integer; S: String;
function Down(K: Integer; T: String): Integer;
begin
  Result := Down(K + 1, T + 'x');
end;
begin
  N := 0;
  while N < 3000000 do N := N + 1;
  WriteLn(IntToStr(N));
  S := 'abc';
  Down(0, S);
end.)");
  EXPECT_EQ(run.Output, "3000000\n");
  EXPECT_EQ(run.Error.Code, ErrorCode::StackOverflow);
  EXPECT_EQ(run.ErrorLine, 5);
}

}  // namespace
