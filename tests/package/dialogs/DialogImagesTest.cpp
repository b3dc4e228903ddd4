// The images carried in the engine are the drawings in resources/images: a
// drawing changed without running its generator again is caught here.
#include "package/dialogs/DialogImages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "packbuild/Resources.h"

namespace {

std::vector<std::uint8_t> ResourceImage(const char* name) {
  std::ifstream in(packbuild::ResourcesDir() / "images" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DialogImages, AreTheBytesOfTheirResourceFiles) {
  std::span<const std::uint8_t> disk = package::DiskImageBitmap();
  std::span<const std::uint8_t> icon = package::ApplicationIconBitmap();
  EXPECT_EQ(std::vector<std::uint8_t>(disk.begin(), disk.end()), ResourceImage("DiskImage.bmp"));
  EXPECT_EQ(std::vector<std::uint8_t>(icon.begin(), icon.end()), ResourceImage("ApplicationIcon.bmp"));
}

}  // namespace
