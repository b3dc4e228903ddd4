// The compiler's edges: errors in the host's declarations name their source,
// hostile nesting and endless expressions end in an error (not a crashed
// stack), unterminated text, and output that is the same for the same input.
#include "pascal/Compiler.h"

#include <gtest/gtest.h>

#include "ScriptHarness.h"

namespace {

// The error in the types comes before the one in the function although the function was added
// first, and only the function's error quotes its declaration.
TEST(Compiler, ErrorsInHostDeclarationsNameTheDeclaration) {
  pascal::Declarations decls;
  decls.AddFunction("function Broken(const S: Strin): Boolean;");
  decls.AddTypes("type TGood = (gA, gB); TBad = array of Nothing;");
  pascal::CompileResult r = pascal::Compile("begin end.", decls);
  ASSERT_EQ(r.Errors.size(), 2u) << cvtest::Describe(r.Errors);
  EXPECT_EQ(r.Errors[0].Source, "declarations");
  EXPECT_EQ(r.Errors[0].Text, "Unknown type 'Nothing'");
  EXPECT_EQ(r.Errors[1].Text, "Unknown type 'Strin' in 'function Broken(const S: Strin): Boolean;'");
  // Errors in the host's declarations leave no code, even though the script itself is just an
  // empty block.
  EXPECT_TRUE(r.Code.empty());
}

TEST(Compiler, HostileNestingIsAnErrorNotACrash) {
  struct Case {
    std::string Source;
    std::string Text;
  };
  // Deep brackets and blocks run into a nesting limit, whereas the flat chain of 5000 additions
  // nests nothing in the source and is refused with a text of its own.
  const Case cases[] = {
      {"begin\n  WriteLn(" + std::string(5000, '(') + "'x'" + std::string(5000, ')') + ");\nend.", "Nested too deeply"},
      {"var I: Integer;\nbegin\n  I := 1" + [] {
         std::string s;
         for (int i = 0; i < 5000; ++i) s += " + I";
         return s;
       }() + ";\nend.",
       "Expression too complex"},
      {"begin\n" + [] {
         std::string s;
         for (int i = 0; i < 3000; ++i) s += "begin ";
         return s;
       }() + "\nend.",
       "Nested too deeply"},
      {"begin\n  WriteLn('never closed);\nend.", "Expected an expression but found unterminated string"},
      {"{ a comment that never ends\nbegin end.", "Expected declaration or 'begin' but found unterminated comment"},
  };
  for (const Case& c : cases) {
    // A new harness for each case keeps one source's state out of the next.
    cvtest::ScriptHarness h;
    auto run = h.Run(c.Source);
    ASSERT_FALSE(run.CompileErrors.empty()) << c.Text;
    // Only the first error is compared, since broken source may well lead to others after it.
    EXPECT_EQ(run.CompileErrors[0].Text, c.Text);
  }
}

// Two separate harnesses compile the same source, and the debug information must agree as well as
// the code.
TEST(Compiler, TheSameSourceGivesTheSameBytes) {
  cvtest::ScriptHarness a, b;
  const char* source = "var S: String;\nbegin\n  S := 'x' + IntToStr(Length(S));\n  WriteLn(S);\nend.";
  ASSERT_TRUE(a.Load(source));
  ASSERT_TRUE(b.Load(source));
  EXPECT_EQ(a.Code, b.Code);
  EXPECT_EQ(a.DebugInfo, b.DebugInfo);
}

}  // namespace
