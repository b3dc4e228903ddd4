// Rollback leaves the prefix as it was: the representative package is
// installed over a prefix that already holds some of the application's
// things, and the k-th call of one kind of operation fails, for every k the
// installation makes. Whatever the failure leads to (an error, Abort in a
// box, or a failure the step tolerates, followed by the user cancelling at
// once), the run ends with exit code 4 or 5 and the files and registry of
// the prefix equal what they were before, shared counts included.
#include <gtest/gtest.h>

#include "InstallScenario.h"
#include "PrefixSnapshot.h"
#include "RepresentativePackage.h"
#include "install/InstallProgress.h"
#include "startup/RunState.h"
#include "uninstlog/UninstallLog.h"
#include "win/Api.h"

namespace install {
namespace {

struct TFaultKind {
  win::HostCall Call;
  win::DWORD Error;
};

void PrintTo(const TFaultKind& kind, std::ostream* out) { *out << win::HostCallName(kind.Call); }

// The calls of one kind the installation makes, without faults.
unsigned CountCalls(win::HostCall call) {
  installtest::TInstallScenario scenario;
  scenario.Start(installtest::RepresentativePackage(scenario));
  installtest::PrepareExistingState(scenario);
  win::FaultInjectingHost& faults = installtest::InstallFaultHost();
  const unsigned before = faults.CallCount(call);
  EXPECT_EQ(scenario.Install(), 0);
  return faults.CallCount(call) - before;
}

class RollbackTest : public testing::TestWithParam<TFaultKind> {};

TEST_P(RollbackTest, EveryFailingCallIsRolledBackToThePriorState) {
  const TFaultKind kind = GetParam();
  const unsigned calls = CountCalls(kind.Call);
  ASSERT_GT(calls, 0u);
  for (unsigned k = 1; k <= calls; ++k) {
    installtest::TInstallScenario scenario;
    scenario.Start(installtest::RepresentativePackage(scenario));
    installtest::PrepareExistingState(scenario);
    const installtest::TPrefixSnapshot before = installtest::TakePrefixSnapshot(scenario.Prefix());

    win::FaultInjectingHost& faults = installtest::InstallFaultHost();
    const unsigned failing = faults.CallCount(kind.Call) + k;
    faults.FailCall(kind.Call, k, kind.Error);
    // A failure a step puts up with is followed by the user cancelling.
    const auto cancelOnceFailed = [&faults, &kind, failing] {
      if (faults.CallCount(kind.Call) >= failing) InstallCancelRequested = true;
    };
    scenario.View.OnPosition = [&](win::DWORD) { cancelOnceFailed(); };
    scenario.View.OnStatus = [&](const std::string&) { cancelOnceFailed(); };
    scenario.View.OnFileName = [&](const std::string&) { cancelOnceFailed(); };
    scenario.Boxes.Respond = [](const installtest::TShownBox& box) {
      if ((box.Flags & 0xF) == win::MB_ABORTRETRYIGNORE) return win::IDABORT;
      if ((box.Flags & 0xF) == win::MB_RETRYCANCEL) return win::IDCANCEL;
      return win::IDOK;
    };

    const int exitCode = scenario.Install();
    if (exitCode == 0) {
      // Only a failure after the last chance to cancel, which the step puts
      // up with (an optional key that does not open), lets the run end well:
      // then it must have ended completely.
      EXPECT_EQ(scenario.NextStepMessages(), 1) << "call " << k << " of " << calls;
      EXPECT_TRUE(uninstlog::LogBelongsToApp(startup::WizardDirValue + "\\unins000.dat", "Rollback Test"))
          << "call " << k << " of " << calls;
      continue;
    }
    EXPECT_TRUE(exitCode == 4 || exitCode == 5) << "call " << k << " of " << calls << ": exit code " << exitCode;
    const installtest::TPrefixSnapshot after = installtest::TakePrefixSnapshot(scenario.Prefix());
    EXPECT_TRUE(before == after) << "call " << k << " of " << calls << ":\n"
                                 << installtest::SnapshotDifferences(before, after);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, RollbackTest,
    testing::Values(TFaultKind{win::HostCall::CreateDirectory, win::ERROR_ACCESS_DENIED},
                    TFaultKind{win::HostCall::SetFileAttributes, win::ERROR_ACCESS_DENIED},
                    TFaultKind{win::HostCall::SetNamedSecurityInfo, win::ERROR_ACCESS_DENIED},
                    TFaultKind{win::HostCall::RegCreateKeyEx, win::ERROR_ACCESS_DENIED},
                    TFaultKind{win::HostCall::RegOpenKeyEx, win::ERROR_ACCESS_DENIED},
                    TFaultKind{win::HostCall::RegSetValueEx, win::ERROR_DISK_FULL},
                    TFaultKind{win::HostCall::WriteProfileValue, win::ERROR_DISK_FULL},
                    TFaultKind{win::HostCall::SaveShellLink, win::ERROR_ACCESS_DENIED},
                    TFaultKind{win::HostCall::CreateFile, win::ERROR_ACCESS_DENIED},
                    TFaultKind{win::HostCall::WriteFile, win::ERROR_DISK_FULL},
                    TFaultKind{win::HostCall::SetFileTime, win::ERROR_ACCESS_DENIED},
                    TFaultKind{win::HostCall::MoveFileEx, win::ERROR_ACCESS_DENIED},
                    TFaultKind{win::HostCall::DeleteFile, win::ERROR_ACCESS_DENIED}),
    [](const testing::TestParamInfo<TFaultKind>& info) { return win::HostCallName(info.param.Call); });

}  // namespace
}  // namespace install
