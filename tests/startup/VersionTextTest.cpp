// Windows versions as the start-up messages show them.
#include "startup/VersionText.h"

#include <gtest/gtest.h>

namespace startup {
namespace {

// Major in the top byte, minor in the next, build in the low 16 bits: Version(5, 1, 2600) is
// 0x05010A28.
constexpr std::uint32_t Version(std::uint32_t major, std::uint32_t minor, std::uint32_t build = 0) {
  return major << 24 | minor << 16 | build;
}

// The minor reads as two decimal digits less a trailing zero: 10 gives "4.1", 1 gives "5.01". A
// zero build is left out, and 0x0302 is service pack 3.2.
TEST(VersionTextTest, Table) {
  struct Case {
    std::uint32_t Version;
    std::uint16_t ServicePack;
    const char* Text;
  };
  const Case cases[] = {
      {Version(4, 10), 0, "4.1"},
      {Version(4, 90, 3000), 0, "4.9.3000"},
      {Version(5, 1, 2600), 0x0100, "5.01.2600 Service Pack 1"},
      {Version(5, 0), 0x0302, "5.0 Service Pack 3.2"},
      {Version(3, 51), 0, "3.51"},
      {Version(4, 0, 1381), 0x0600, "4.0.1381 Service Pack 6"},
      {Version(6, 1, 7601), 0x0001, "6.01.7601 Service Pack 0.1"},
      {Version(10, 100), 0, "10.10"},
      {0, 0, "0.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(VersionText(c.Version, c.ServicePack), c.Text);
}

}  // namespace
}  // namespace startup
