// Whether Windows is restarted at the end of a run that needs it, by the
// installation mode: the user's choice on the Finished page, a question in
// silent mode, the command line alone in very silent mode.
#pragma once

namespace wizard {

// yesRadioChecked: the Finished page's restart choice (normal mode only).
bool DecideRestartSystem(bool yesRadioChecked);

}  // namespace wizard
