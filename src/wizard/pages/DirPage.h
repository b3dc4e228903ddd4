// The directory page: where its folder tree and edit start, what picking a
// folder in the tree writes into the edit, and the check of the chosen
// directory when the user presses Next.
#pragma once

#include <string>

#include "controls/NewDirectoryListBox.h"
#include "ui/Edit.h"

namespace wizard {

// Sets the edit and points the tree at the deepest existing folder of the
// initial directory (the previous installation's, else the package's
// default, else "/DIR="); with no application folder the edit gets {win}.
// Returns the expanded default directory name (DefaultDir).
std::string InitializeDirPage(ui::TEdit& dirEdit, controls::TNewDirectoryListBox& dirList,
                              const std::string& prevAppDir);

// The edit's new text when the user picked folder in the tree.
std::string DirListChangeText(const std::string& folder, const std::string& defaultDir);

// Trims and normalises the edit's text (written back), refuses a path of
// the wrong shape, with forbidden characters or on a missing drive, asks
// about free space and existing or missing directories; true sets
// WizardDirValue.
bool CheckDirPage(ui::TEdit& dirEdit, const std::string& prevAppDir);

// Collapses doubled backslashes (a UNC path keeps its leading two; the
// trail byte of a double-byte character is never merged).
std::string CollapseBackslashes(const std::string& path);

}  // namespace wizard
