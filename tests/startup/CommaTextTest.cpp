// Comma text as entries and switches write their lists, and back.
#include "startup/CommaText.h"

#include <gtest/gtest.h>

namespace startup {
namespace {

using Strings = std::vector<std::string>;

TEST(CommaTextTest, Parses) {
  struct Case {
    std::string Text;
    Strings Items;
  };
  // Separators in a row and an empty pair of quotes give no item, a doubled quote inside quotes
  // stands for one, and a closing quote ends the item even without a separator.
  const Case cases[] = {
      {"", {}},
      {"main", {"main"}},
      {"main help", {"main", "help"}},
      {"main,help", {"main", "help"}},
      {" main , help\t,\r\nextra ", {"main", "help", "extra"}},
      {"a,,b", {"a", "b"}},
      {"\"my component\",b", {"my component", "b"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"unclosed, still", {"unclosed, still"}},
      {"\"\",x", {"x"}},
      {"\"a\"b", {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCommaText(c.Text), c.Items) << c.Text;
}

TEST(CommaTextTest, ReadsOnlyTheFirst4095Characters) {
  // 4094 letters and the comma fill the 4095 characters, so "bc" is lost; with one letter fewer,
  // the "b" still fits.
  const std::string text = std::string(4094, 'a') + ",bc";
  EXPECT_EQ(ParseCommaText(text), (Strings{std::string(4094, 'a')}));
  EXPECT_EQ(ParseCommaText(std::string(4093, 'a') + ",bc"), (Strings{std::string(4093, 'a'), "b"}));
}

TEST(CommaTextTest, WritesWhatItReadsBack) {
  // A blank, comma, quote or tab in an item forces quotes around it when written; without them it
  // would be read back as something else.
  const Strings items = {"plain", "with blank", "with,comma", "with\"quote", "tab\tin"};
  const std::string text = MakeCommaText(items);
  EXPECT_EQ(text, "plain,\"with blank\",\"with,comma\",\"with\"\"quote\",\"tab\tin\"");
  EXPECT_EQ(ParseCommaText(text), items);
  EXPECT_EQ(MakeCommaText({}), "");
}

TEST(CommaTextTest, NamesCompareWithoutCase) {
  EXPECT_TRUE(ListContains({"Main", "Help"}, "HELP"));
  // A name must match as a whole; a beginning is not enough.
  EXPECT_FALSE(ListContains({"Main", "Help"}, "Hel"));
  EXPECT_FALSE(SameText("\xe4", "\xc4"));  // only ASCII folds
}

}  // namespace
}  // namespace startup
