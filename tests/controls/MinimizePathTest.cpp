// Shortening paths with "...\" to a width, measured with the headless font
// engine, and the path label that draws its caption so.
#include "controls/MinimizePath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/NewPathLabel.h"
#include "ui/Application.h"
#include "ui/graphics/Canvas.h"
#include "ui/headless/HeadlessSession.h"

namespace controls {
namespace {

using namespace ui;

TEST(CutFirstDirectory, OneFolderGoesEachTime) {
  const std::pair<const char*, const char*> cases[] = {
      {"\\", ""},
      {"\\A\\B\\", "\\...\\B\\"},
      {"\\...\\B\\", "\\...\\"},
      {"\\...\\", "\\"},
      {"A\\B\\", "...\\B\\"},
      {"...\\B\\", "...\\"},
      {"...\\", ""},
      {"A", ""},
      {"\\.a\\b\\", "\\...\\b\\"},  // a folder named with a dot is no ellipsis
  };
  for (const auto& [folder, expected] : cases) EXPECT_EQ(CutFirstDirectory(folder), expected) << folder;
}

// Each path shortens through these forms: a width that just holds one form
// gives it, a pixel less gives the next.
TEST(MinimizePath, ShortensStepByStepUntilItFits) {
  const std::vector<std::vector<std::string>> chains = {
      {"C:\\Program Files\\Group\\App\\file.exe", "C:\\...\\Group\\App\\file.exe", "C:\\...\\App\\file.exe",
       "C:\\...\\file.exe", "...\\file.exe", "file.exe"},
      {"\\Alpha\\Beta\\f.txt", "\\...\\Beta\\f.txt", "\\...\\f.txt", "...\\f.txt", "f.txt"},
      {"Alpha\\Beta\\f.txt", "...\\Beta\\f.txt", "...\\f.txt", "f.txt"},
      {"C:f.txt", "f.txt"},
      // A short folder name that starts with a dot goes whole, taking nothing after it.
      {"C:\\.MW\\bravo\\f.txt", "C:\\...\\bravo\\f.txt", "C:\\...\\f.txt", "...\\f.txt", "f.txt"},
  };
  TCanvas canvas;
  for (const auto& chain : chains) {
    for (std::size_t i = 0; i < chain.size(); ++i) {
      int width = canvas.TextWidth(chain[i]);
      EXPECT_EQ(MinimizePath(chain[0], canvas, width), chain[i]) << chain[0] << " at " << width;
      if (i + 1 < chain.size()) {
        EXPECT_EQ(MinimizePath(chain[0], canvas, width - 1), chain[i + 1]);
      }
    }
  }
}

TEST(MinimizePath, TheNameIsNeverCut) {
  TCanvas canvas;
  EXPECT_EQ(MinimizePath("C:\\A\\a rather long name.txt", canvas, 0), "a rather long name.txt");
  EXPECT_EQ(MinimizePath("name.txt", canvas, 0), "name.txt");
  EXPECT_EQ(MinimizePath("", canvas, 0), "");
}

TEST(NewPathLabel, DrawsTheCaptionShortenedToItsWidth) {
  HeadlessSession session;
  TForm& form = Application().CreateForm<TForm>();
  TNewPathLabel& label = TComponent::Create<TNewPathLabel>(form);
  label.SetParent(&form);
  EXPECT_FALSE(label.AutoSize());
  EXPECT_FALSE(label.ShowAccelChar());
  const std::string path = "C:\\Program Files\\Group\\App\\file.exe";
  label.SetCaption(path);
  label.SetWidth(label.Canvas().TextWidth("C:\\...\\App\\file.exe") + 2);
  EXPECT_EQ(label.DisplayText(), "C:\\...\\App\\file.exe");
  EXPECT_EQ(label.Caption(), path);
  label.SetWidth(10);
  EXPECT_EQ(label.DisplayText(), "file.exe");
}

}  // namespace
}  // namespace controls
