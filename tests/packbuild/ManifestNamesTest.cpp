/*
 * Splits comma text into items and registers manifest names by kind. Names of one kind are
 * compared without regard to case, and a lookup gives the index in that kind's list or -1.
 */
#include "packbuild/ManifestNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CommaTextCase {
  const char* Text;
  std::vector<std::string> Items;
};

class CommaText : public ::testing::TestWithParam<CommaTextCase> {};

TEST_P(CommaText, SplitsAsTheInstallerDoes) {
  EXPECT_EQ(packbuild::SplitCommaText(GetParam().Text), GetParam().Items) << GetParam().Text;
}

// Blanks and tabs separate items as commas do, and empty items are dropped. Quotes keep a blank
// inside an item, and a doubled quote within them stands for one.
INSTANTIATE_TEST_SUITE_P(
    Manifest, CommaText,
    ::testing::Values(CommaTextCase{"", {}}, CommaTextCase{"main", {"main"}},
                      CommaTextCase{"main,help", {"main", "help"}},
                      CommaTextCase{" main , help\tdocs ", {"main", "help", "docs"}},
                      CommaTextCase{",,main,,", {"main"}},
                      CommaTextCase{"\"two words\",x", {"two words", "x"}},
                      CommaTextCase{"\"say \"\"hi\"\"\"", {"say \"hi\""}}));

TEST(ManifestNames, AreComparedWithoutRegardToCase) {
  packbuild::TManifestNames names;
  EXPECT_TRUE(names.Add(packbuild::TNameKind::Component, "Main"));
  // The second spelling is refused, so the list still has one name, at index 0.
  EXPECT_FALSE(names.Add(packbuild::TNameKind::Component, "MAIN"));
  EXPECT_TRUE(names.Add(packbuild::TNameKind::Task, "main"));  // another kind, another list
  EXPECT_EQ(names.Find(packbuild::TNameKind::Component, "main"), 0);
  EXPECT_EQ(names.Find(packbuild::TNameKind::Type, "main"), -1);
}

}  // namespace
