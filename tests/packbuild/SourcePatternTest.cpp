/*
 * Checks wildcard matching of file names against a table of patterns, each run as a test of its
 * own whose failure message shows the pattern and the name.
 */
#include "packbuild/SourcePattern.h"

#include <gtest/gtest.h>

namespace {

struct WildcardCase {
  const char* Pattern;
  const char* Name;
  bool Matches;
};

class SourceWildcard : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(SourceWildcard, MatchesLikeAHostGlob) {
  const WildcardCase& c = GetParam();
  EXPECT_EQ(packbuild::MatchesWildcard(c.Pattern, c.Name), c.Matches) << c.Pattern << " / " << c.Name;
}

// A star may match nothing, and a question mark takes exactly one character. Letter case counts,
// and the pattern must cover the whole name, so *.* fails on README for want of a dot.
INSTANTIATE_TEST_SUITE_P(
    Manifest, SourceWildcard,
    ::testing::Values(WildcardCase{"*", "anything.txt", true}, WildcardCase{"*", "", true},
                      WildcardCase{"*.dll", "core.dll", true}, WildcardCase{"*.dll", "core.DLL", false},
                      WildcardCase{"*.dll", "core.dll.bak", false}, WildcardCase{"a*b*c", "aXbYbZc", true},
                      WildcardCase{"a*b*c", "aXbYbZ", false}, WildcardCase{"?.txt", "a.txt", true},
                      WildcardCase{"?.txt", ".txt", false}, WildcardCase{"*.*", "README", false},
                      WildcardCase{"**x", "abx", true}, WildcardCase{"exact", "exact", true},
                      WildcardCase{"exact", "exactly", false}));

}  // namespace
