/*
 * Parses version requirement texts of two comma-separated parts, first the 95/98/Me family and
 * then NT, and compares the results with a table. A row either gives the parsed requirement or
 * expects the text to be refused.
 */
#include "packbuild/VersionRequirementText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using package::TVersionRequirement;

// Packs a version as the requirement holds it: major in the top byte, minor in the next, build in
// the low 16 bits. Version(5, 0, 2195) is 0x05000893. Nothing is masked, so a build above 65535
// would run into the minor.
constexpr std::uint32_t Version(std::uint32_t major, std::uint32_t minor, std::uint32_t build = 0) {
  return major << 24 | minor << 16 | build;
}

// Expected is empty for a text that must be refused. IsMinimum says which limit the text is for:
// the rows check the oldest allowed version only for a minimum, so 3.1,0 passes as an upper limit
// while 3.1,4.0 fails as a lower one.
struct VersionCase {
  const char* Text;
  bool IsMinimum;
  std::optional<TVersionRequirement> Expected;
};

class VersionRequirementText : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionRequirementText, ParsesAsTheInstallerReadsVersionTexts) {
  const VersionCase& c = GetParam();
  EXPECT_EQ(packbuild::ParseVersionRequirement(c.Text, c.IsMinimum), c.Expected) << c.Text;
}

INSTANTIATE_TEST_SUITE_P(
    Manifest, VersionRequirementText,
    ::testing::Values(
        VersionCase{"4.0,4.0", true, TVersionRequirement{Version(4, 0), Version(4, 0), 0}},
        // A one-digit minor is tenths, a leading zero makes hundredths.
        VersionCase{"4.1, 5.01", true, TVersionRequirement{Version(4, 10), Version(5, 1), 0}},
        VersionCase{" 0 , 5.0.2195 ", true, TVersionRequirement{0, Version(5, 0, 2195), 0}},
        VersionCase{"0,5.0SP3", true, TVersionRequirement{0, Version(5, 0), 0x0300}},
        VersionCase{"0,3.51", true, TVersionRequirement{0, Version(3, 51), 0}},
        VersionCase{"0,0", false, TVersionRequirement{}},
        VersionCase{"3.1,0", false, TVersionRequirement{Version(3, 10), 0, 0}},  // an upper limit may be low
        VersionCase{"4.0", true, std::nullopt},                                // one family only
        VersionCase{"3.1,4.0", true, std::nullopt},                            // below Windows 4.0
        VersionCase{"0,3.5", true, std::nullopt},                              // below NT 3.51
        VersionCase{"4.0sp1,4.0", true, std::nullopt},                         // service pack on 95/98/Me
        VersionCase{"0,5sp1", true, std::nullopt},                             // service pack without minor
        VersionCase{"0,5.", true, std::nullopt},
        VersionCase{"0,5.100", true, std::nullopt},
        VersionCase{"0,256.0", true, std::nullopt},
        VersionCase{"0,5.0.65536", true, std::nullopt},
        VersionCase{"0,5.0sp256", true, std::nullopt},
        VersionCase{"0,-5.0", true, std::nullopt},
        VersionCase{"0,", true, std::nullopt}));

}  // namespace
