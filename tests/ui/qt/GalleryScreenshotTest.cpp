// The control gallery as a user starts it: `uigallery --screenshot FILE`
// writes a PNG of its one form with every control painted.
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "support/TempDirectory.h"

namespace {

TEST(GalleryScreenshotTest, TheGalleryWritesAPictureOfEveryControl) {
  const char* buildDir = std::getenv("CV_BUILD_DIR");
  if (!buildDir) GTEST_SKIP() << "CV_BUILD_DIR is not set (ctest sets it)";
  cvtest::TempDirectory dir;
  std::string png = dir.Path() + "/gallery.png";
  std::string command = std::string("'") + buildDir + "/tools/uigallery/uigallery' --screenshot '" + png +
                        "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  EXPECT_GE(image.width(), 400);
  EXPECT_GE(image.height(), 300);
  // Text, images, the progress bar and the controls' faces: many colours, not a blank form.
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 50u);
}

}  // namespace
