// The progress values, their scaling to the bar, and the polling point of
// the installation.
#include "install/InstallProgress.h"

#include "install/WizardChoices.h"
#include "package/SetupData.h"
#include "ui/Application.h"
#include "win/Abort.h"

namespace install {

namespace {

// The bar takes 32-bit positions; totals are kept below this so that a
// position past the total still fits.
constexpr std::uint64_t ProgressLimit = 0x10000000;

TInstallProgressView* View = nullptr;

// Location -1 marks a file without packaged data, whose size comes from the entry itself; the
// others take the OriginalSize of their location.
std::uint64_t FileEntrySize(const package::TFileEntry& entry) {
  if (entry.LocationIndex == -1) return entry.ExternalSize;
  return package::FileLocationEntries[static_cast<std::size_t>(entry.LocationIndex)].OriginalSize;
}

void UpdateProgressGauge() {
  // ProgressDone stays in full units, so it is shifted here by the amount that scaled the total:
  // 0x18000000 done with a shift of 2 shows as 0x06000000.
  if (View) View->SetProgressPosition(static_cast<win::DWORD>(ProgressDone >> ProgressScaleShift));
}

void CheckCancelRequest() {
  if (InstallCancelRequested) win::Abort();
}

}  // namespace

std::uint64_t ProgressDone = 0;
std::uint64_t ProgressTotal = 0;
int ProgressScaleShift = 0;
bool InstallCancelRequested = false;

void SetInstallProgressView(TInstallProgressView* view) { View = view; }

TInstallProgressView* InstallProgressView() { return View; }

void ResetInstallProgress() {
  ProgressDone = 0;
  ProgressTotal = 0;
  ProgressScaleShift = 0;
  InstallCancelRequested = false;
  View = nullptr;
}

void ResetProgress() {
  ProgressDone = 0;
  // Icon entries are all counted, without asking ShouldProcessEntry; the file entries below are
  // filtered by it.
  ProgressTotal = 1000 * static_cast<std::uint64_t>(package::IconEntries.size());
  if (!package::IniEntries.empty()) ProgressTotal += 1000;
  if (!package::RegistryEntries.empty()) ProgressTotal += 1000;
  for (const package::TFileEntry& entry : package::FileEntries)
    if (ShouldProcessEntry(entry)) ProgressTotal += FileEntrySize(entry);
  ProgressScaleShift = 0;
  // Halves the total until it is below the limit: 0x30000000 becomes 0x18000000, then 0x0C000000,
  // leaving a shift of 2. From here on ProgressTotal is in scaled units, unlike ProgressDone.
  while (ProgressTotal >= ProgressLimit) {
    ProgressTotal >>= 1;
    ++ProgressScaleShift;
  }
  if (View) View->SetProgressMax(static_cast<win::DWORD>(ProgressTotal));
}

void SetProgressPosition(std::uint64_t value) {
  ProgressDone = value;
  UpdateProgressGauge();
}

void AdvanceProgress(win::DWORD n) { AdvanceProgress64(n); }

void AdvanceProgress64(std::uint64_t n) {
  ProgressDone += n;
  UpdateProgressGauge();
}

void PollUserEvents() {
  CheckCancelRequest();
  ui::Application().ProcessMessages();
  // Handling the messages may have set the flag, so it is tested again before the work goes on.
  CheckCancelRequest();
}

void ShowStatusLine(const std::string& s) {
  if (View) View->SetStatusText(s);
  ShowFileNameLine("", true);
}

void ShowFileNameLine(const std::string& s, bool repaint) {
  if (View) View->SetFileNameText(s, repaint);
}

}  // namespace install
