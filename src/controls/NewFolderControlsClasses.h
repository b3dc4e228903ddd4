// Puts the check list box and the folder controls into the framework's class
// registry, with the enumeration they add (TNewTextCase). In the script class
// library they come right after TNewStaticText, in this order:
// TNewCheckListBox, TNewDirectoryListBox, TNewDriveComboBox, TNewPathLabel.
#pragma once

namespace controls {

void RegisterCheckListAndFolderClasses();

}  // namespace controls
