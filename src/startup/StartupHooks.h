// Where the layers above start-up plug in: the language dialog of the user
// interface and the script runner of the script layer. Each hook is empty
// until its layer installs it, and start-up then does what a run without it
// does: the language it chose stays, the package's script does not run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "startup/CodeRunner.h"

namespace startup {

struct TStartupHooks {
  // The language dialog: true when the user confirmed (the language chosen
  // is then active), false when the user cancelled. Empty: no dialog is
  // available, the default language is taken.
  std::function<bool()> SelectLanguage;
  // The script runner for the package's compiled script, loaded and ready.
  std::function<std::unique_ptr<TCodeRunner>(const std::string& compiledScript)> CreateScriptRunner;
  // The restart at the end of a run that needs one: asked of the loader in
  // loader mode (WM_USER + 150 with 10000 to its window), else done here.
  // Empty: no restart is made.
  std::function<void()> SendLoaderRestartRequest;
  std::function<void()> RestartComputer;
};

void SetStartupHooks(TStartupHooks hooks);
const TStartupHooks& StartupHooks();

}  // namespace startup
