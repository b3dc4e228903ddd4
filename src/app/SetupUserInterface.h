// Where the engine meets the component framework: what start-up, the file
// extractor and language activation leave open for a user interface, filled
// with the framework's dialogs and application object. Start-up itself only
// links the package layer; the dialogs sit above it, so the two are joined
// here, by the program.
#pragma once

namespace app {

// For a run whose user answers through the installed widgetset: the
// application title ("Setup", then message 137 of every language made
// active), the engine's message boxes as the application's, the language
// dialog of start-up and the insert-disk dialog of the file extractor. Hooks
// of other layers (the loader's) are kept.
void InstallSetupUserInterface();

}  // namespace app
