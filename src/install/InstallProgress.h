// What the installation shows while it works, and how a cancel request
// reaches it: the status line, the current file name and the progress bar
// of the wizard's Installing page, fed through TInstallProgressView, and
// PollUserEvents, the one place where a cancel request becomes the abort
// exception. Work is counted in 64-bit units (bytes of file data, 1000 per
// shortcut, 1000 for all INI entries, 1000 for all registry entries) and
// shifted right until the total fits the 32-bit bar.
#pragma once

#include <cstdint>
#include <string>

#include "win/Types.h"

namespace install {

// The Installing page as the installation sees it. The wizard implements it;
// so do tests. Every call is made on the user interface thread.
class TInstallProgressView {
 public:
  TInstallProgressView() = default;
  TInstallProgressView(const TInstallProgressView&) = delete;
  TInstallProgressView& operator=(const TInstallProgressView&) = delete;
  virtual ~TInstallProgressView() = default;

  // The status line, repainted at once.
  virtual void SetStatusText(const std::string& text) = 0;
  // The file name line (the label shortens long paths itself).
  virtual void SetFileNameText(const std::string& text, bool repaint) = 0;
  virtual void SetProgressMax(win::DWORD max) = 0;
  // The bar's position, repainted at once.
  virtual void SetProgressPosition(win::DWORD position) = 0;
  // Rollback begins: the bar goes, the Cancel button is disabled, the page
  // is repainted.
  virtual void ShowRollback() = 0;
  // Whether the user can see the page (the wizard window is visible).
  virtual bool Visible() const = 0;
};

// The view the progress functions report to; null (the default) reports to
// nobody. Not owned: the wizard's page outlives the installation.
void SetInstallProgressView(TInstallProgressView* view);
TInstallProgressView* InstallProgressView();

// The process-wide progress values.
extern std::uint64_t ProgressDone;
extern std::uint64_t ProgressTotal;
extern int ProgressScaleShift;
// Set by the main window when the user confirms cancelling the
// installation; never cleared.
extern bool InstallCancelRequested;

// Everything above back to its start value, the view included (tests).
void ResetInstallProgress();

// ProgressTotal from the entry lists (shortcuts, INI and registry entries,
// and the files that apply to this installation), the shift that makes it
// fit, and the bar's maximum; ProgressDone back to 0.
void ResetProgress();
void SetProgressPosition(std::uint64_t value);
void AdvanceProgress(win::DWORD n);
void AdvanceProgress64(std::uint64_t n);

// Raises the abort exception (win::EAbort) when a cancel was requested,
// before and after letting the application handle its pending messages.
void PollUserEvents();

// The status line; the file name line is emptied with it.
void ShowStatusLine(const std::string& s);
void ShowFileNameLine(const std::string& s, bool repaint);

}  // namespace install
