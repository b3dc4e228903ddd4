// The question whether to quit setup, asked wherever the user can end the
// run before the installation is done (the wizard, the insert-disk dialog,
// the script's function of the same name).
#pragma once

namespace package {

// Message 67 with caption message 68, a confirmation box with Yes and No,
// No the default; true when the user chose Yes.
bool ExitSetupMsgBox();

}  // namespace package
