// MinimizePath and its one step, CutFirstDirectory.
#include "controls/MinimizePath.h"

#include "ui/graphics/Canvas.h"
#include "ui/graphics/FontEngine.h"

namespace controls {

using namespace ui;

namespace {

constexpr std::string_view Ellipsis = "...\\";

// Index of the first "\" at or after from, or npos; the trail bytes of
// double-byte characters are stepped over.
std::size_t FindBackslash(const std::string& s, std::size_t from) {
  const FontEngine& engine = CurrentFontEngine();
  for (std::size_t i = from; i < s.size(); i = engine.NextCharIndex(s, i))
    if (s[i] == '\\') return i;
  return std::string::npos;
}

// Index just after the last "\" or ":", or 0 when there is none.
std::size_t AfterLastDelimiter(const std::string& s) {
  const FontEngine& engine = CurrentFontEngine();
  std::size_t after = 0;
  for (std::size_t i = 0; i < s.size(); i = engine.NextCharIndex(s, i))
    if (s[i] == '\\' || s[i] == ':') after = i + 1;
  return after;
}

}  // namespace

std::string CutFirstDirectory(const std::string& folder) {
  if (folder == "\\") return "";
  std::string rest = folder;
  bool rooted = !rest.empty() && rest[0] == '\\';
  if (rooted) rest.erase(0, 1);
  // A "...\" left by the step before goes with the folder after it. Only
  // the ellipsis itself: a folder whose name starts with "." is a folder.
  if (rest.starts_with(Ellipsis)) rest.erase(0, Ellipsis.size());
  std::size_t backslash = FindBackslash(rest, 0);
  rest = backslash == std::string::npos ? std::string() : std::string(Ellipsis) + rest.substr(backslash + 1);
  return rooted ? "\\" + rest : rest;
}

std::string MinimizePath(const std::string& path, const TCanvas& canvas, int maxWidth) {
  std::size_t split = AfterLastDelimiter(path);
  std::string folder = path.substr(0, split);
  const std::string name = path.substr(split);
  std::string drive;
  if (folder.size() >= 2 && folder[1] == ':') {
    drive = folder.substr(0, 2);
    folder.erase(0, 2);
  }
  std::string result = path;
  while (!folder.empty() || !drive.empty()) {
    if (canvas.TextWidth(result) <= maxWidth) break;
    if (folder == "\\...\\") {
      drive.clear();
      folder = Ellipsis;
    } else if (!folder.empty()) {
      folder = CutFirstDirectory(folder);
    } else {
      drive.clear();
    }
    result = drive + folder + name;
  }
  return result;
}

}  // namespace controls
