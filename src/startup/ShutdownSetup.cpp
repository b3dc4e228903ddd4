// The end of a run. Every step runs even when one before it failed, so a
// failing script event cannot leave the temporary directory behind; the
// first failure is raised once all are done.
#include <exception>

#include "package/FileExtractor.h"
#include "startup/BzipLibrary.h"
#include "startup/InitSetup.h"
#include "startup/RunState.h"
#include "startup/ShellFolderLibrary.h"
#include "startup/StartupHooks.h"
#include "sysops/DelTree.h"
#include "win/Api.h"

namespace startup {

namespace {

class TStepRunner {
 public:
  template <class Step>
  void Run(Step step) {
    try {
      step();
    } catch (...) {
      if (!First) First = std::current_exception();
    }
  }
  void RaiseFirstFailure() {
    if (First) std::rethrow_exception(First);
  }

 private:
  std::exception_ptr First;
};

}  // namespace

void ShutdownSetup() {
  TStepRunner steps;
  steps.Run([] {
    if (!ScriptRunner) return;
    std::unique_ptr<TCodeRunner> runner = std::move(ScriptRunner);
    runner->CallProcedure("DeInitializeSetup", {}, false);
  });
  steps.Run([] {
    for (const std::string& file : DeleteFilesAtEnd) win::DeleteFile(file);
    DeleteFilesAtEnd.clear();
    for (auto dir = DeleteDirsAtEnd.rbegin(); dir != DeleteDirsAtEnd.rend(); ++dir) win::RemoveDirectory(*dir);
    DeleteDirsAtEnd.clear();
  });
  steps.Run([] { package::FreeFileExtractor(); });
  steps.Run([] {
    FreeBzipLibrary();
    FreeShellFolderLibrary();
  });
  steps.Run([] {
    if (TempDir.empty()) return;
    sysops::DelTree(TempDir, true, true, true);
    TempDir.clear();
  });
  steps.Run([] {
    if (!RestartSystem) return;
    const TStartupHooks& hooks = StartupHooks();
    const std::function<void()>& restart = LoaderMode ? hooks.SendLoaderRestartRequest : hooks.RestartComputer;
    if (restart) restart();
  });
  steps.RaiseFirstFailure();
}

}  // namespace startup
