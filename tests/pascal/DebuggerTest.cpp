// The debugger's hooks: statements seen while stepping into and over, the
// exception hook, and variables described by kind, number and member path.
#include <gtest/gtest.h>

#include "ScriptHarness.h"

namespace {

using pascal::DebugMode;
using pascal::ScriptExec;
using pascal::VariableKind;

const char* Script = R"(var G: Integer;
type TPair = record Key: String; Value: Integer; end;
var R: TPair;
procedure Inner(P: Integer);
var L: Integer;
begin
  L := P * 2;
  G := G + L;
end;
begin
  G := 1;
  Inner(5);
  G := G + 1;
end.)";

// One call of the statement hook. Line is -1 when the position has no source, and Depth is 1 in
// the main program and 2 inside Inner. The defaulted comparison lets a test check a whole vector
// at once.
struct Stop {
  int Line;
  bool Stopped;
  int Depth;
  bool operator==(const Stop&) const = default;
};

class DebuggerTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on without a loaded
    // script.
    ASSERT_TRUE(h.Load(Script)) << cvtest::Describe(h.Last().CompileErrors);
    ScriptExec& exec = h.Exec();
    exec.SetDebugEnabled(true);
    exec.SetStatementHook([this](ScriptExec& e, std::uint32_t position) {
      auto at = e.SourceOf(e.CurrentProcNo(), position);
      // Read before onStatement runs, because that callback may set a new mode.
      bool stopped = e.GetDebugMode() == DebugMode::Stopped;
      stops.push_back({at ? at->Line : -1, stopped, e.CallDepth()});
      // Tests that leave the callback unset only record; calling an empty std::function would
      // throw.
      if (onStatement) onStatement(e, stops.back());
    });
  }

  bool RunMain() { return h.Exec().RunProc(h.Exec().MainProc(), {}); }

  cvtest::ScriptHarness h;
  std::vector<Stop> stops;
  std::function<void(ScriptExec&, const Stop&)> onStatement;
};

TEST_F(DebuggerTest, StepIntoStopsAtEveryStatement) {
  onStatement = [](ScriptExec& e, const Stop&) { e.SetDebugMode(DebugMode::StepInto); };
  h.Exec().SetDebugMode(DebugMode::StepInto);
  ASSERT_TRUE(RunMain());
  std::vector<Stop> expected = {{11, true, 1}, {12, true, 1}, {7, true, 2}, {8, true, 2}, {13, true, 1}};
  EXPECT_EQ(stops, expected);
}

TEST_F(DebuggerTest, StepOverPassesTheCalleesStatementsWithoutStopping) {
  onStatement = [](ScriptExec& e, const Stop& s) {
    if (s.Stopped) e.SetDebugMode(s.Line == 12 ? DebugMode::StepOver : DebugMode::StepInto);
  };
  h.Exec().SetDebugMode(DebugMode::StepInto);
  ASSERT_TRUE(RunMain());
  std::vector<Stop> expected = {{11, true, 1}, {12, true, 1}, {7, false, 2}, {8, false, 2}, {13, true, 1}};
  EXPECT_EQ(stops, expected);
}

TEST_F(DebuggerTest, NothingStopsInRunModeAndNothingIsSeenWithDebuggingOff) {
  h.Exec().SetDebugMode(DebugMode::Run);
  ASSERT_TRUE(RunMain());
  // Run mode still calls the hook for the five statements executed, two of them in Inner.
  EXPECT_EQ(stops.size(), 5u);
  for (const Stop& s : stops) EXPECT_FALSE(s.Stopped);
  stops.clear();
  h.Exec().SetDebugEnabled(false);
  ASSERT_TRUE(RunMain());
  EXPECT_TRUE(stops.empty());
}

TEST_F(DebuggerTest, VariablesOfTheRunningProcedureAreDescribed) {
  std::vector<std::string> seen;
  onStatement = [&](ScriptExec& e, const Stop& s) {
    if (s.Line != 8) return;
    int proc = e.CurrentProcNo();
    for (auto [kind, number] : {std::pair{VariableKind::Param, 0}, std::pair{VariableKind::Local, 0},
                                std::pair{VariableKind::Global, 0}}) {
      auto d = e.DescribeVariable(kind, proc, number, "");
      seen.push_back(d ? d->Name + " = " + d->Value : "-");
    }
    // A local can be described only for the running procedure, so the number of another one gives
    // nothing.
    seen.push_back(e.DescribeVariable(VariableKind::Local, proc + 1, 0, "") ? "other proc" : "-");
    seen.push_back(e.DescribeVariable(VariableKind::Local, proc, 5, "") ? "no such local" : "-");
  };
  h.Exec().SetDebugMode(DebugMode::Run);
  ASSERT_TRUE(RunMain());
  EXPECT_EQ(seen, (std::vector<std::string>{"P = 5", "L = 10", "G = 1", "-", "-"}));
}

TEST_F(DebuggerTest, MemberPathsReachIntoRecords) {
  ASSERT_TRUE(RunMain());
  ScriptExec& exec = h.Exec();
  int r = exec.FindGlobal("R");
  // After the run no procedure is active, and a global is found with -1 as procedure number. The
  // script never assigns R, so its fields show their initial values.
  auto whole = exec.DescribeVariable(VariableKind::Global, -1, r, "");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->Value, "(Key: ''; Value: 0)");
  auto field = exec.DescribeVariable(VariableKind::Global, -1, r, "value");
  ASSERT_TRUE(field);
  // The member is found whatever its case, and the name repeats the path as the caller spelled it.
  EXPECT_EQ(field->Name, "R.value");
  EXPECT_EQ(field->Value, "0");
  EXPECT_FALSE(exec.DescribeVariable(VariableKind::Global, -1, r, "Nothing"));
}

TEST_F(DebuggerTest, DebugDataOfOtherCodeIsRefused) {
  cvtest::ScriptHarness other;
  ASSERT_TRUE(other.Load("begin end."));
  EXPECT_FALSE(h.Exec().LoadDebugData(other.DebugInfo));
  EXPECT_FALSE(h.Exec().LoadDebugData("garbage"));
  // The matching data is still accepted after two refusals.
  EXPECT_TRUE(h.Exec().LoadDebugData(h.DebugInfo));
}

TEST(ExceptionHook, SeesEveryRaiseWithItsPosition) {
  cvtest::ScriptHarness h;
  ASSERT_TRUE(h.Load("begin\n  try\n    RaiseException('one');\n  except\n  end;\n  RaiseException('two');\nend."));
  std::vector<std::string> seen;
  h.Exec().SetExceptionHook([&](ScriptExec& e, const std::string& text, std::uint32_t position) {
    auto at = e.SourceOf(e.CurrentProcNo(), position);
    seen.push_back(text + "@" + std::to_string(at ? at->Line : -1));
  });
  // The hook sees 'one' although the script catches it; the uncaught 'two' is what makes the run
  // return false.
  EXPECT_FALSE(h.Exec().RunProc(h.Exec().MainProc(), {}));
  EXPECT_EQ(seen, (std::vector<std::string>{"one@3", "two@6"}));
}

}  // namespace
