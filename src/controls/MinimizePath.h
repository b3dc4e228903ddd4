// Shortening a path to a width by putting "...\" in place of its first
// folders: C:\Program Files\Group\App\file.exe becomes C:\...\Group\App\file.exe,
// C:\...\App\file.exe, C:\...\file.exe, ...\file.exe and at last file.exe,
// until it fits. The file name itself is never cut.
#pragma once

#include <string>

namespace ui {
class TCanvas;
}

namespace controls {

// path as it is when it fits maxWidth (measured in the canvas's font), else
// the longest of the shortened forms above that fits, else the name alone.
std::string MinimizePath(const std::string& path, const ui::TCanvas& canvas, int maxWidth);

// One step of the shortening on a folder part ("\A\B\" or "\...\B\"): its
// first folder goes, "...\" stands in its place. "\" becomes empty.
std::string CutFirstDirectory(const std::string& folder);

}  // namespace controls
