// The headless widgetset: no windows. Peers only record what they were told;
// the platform input is what the test driver queued; the clock is virtual
// and moves only when the message loop waits for a timer, so timed behaviour
// is exact and instant; screen metrics are the classic Windows values on a
// 1024 x 768 screen. Message boxes and dialogs take the driver's queued
// answers, else their defaults, and are printed to stderr.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/Widgetset.h"
#include "ui/peer/ControlPeer.h"

namespace ui {

// What a headless peer was told, for tests.
class HeadlessPeer : public ControlPeer {
 public:
  void Changed(unsigned what) override { Changes.push_back(what); }
  void Invalidate(const TRect&) override { ++Invalidations; }
  void Update() override { ++Updates; }

  std::vector<unsigned> Changes;
  int Invalidations = 0;
  int Updates = 0;
};

// A message box as it was shown and answered.
struct ShownMessageBox {
  std::string Text;
  std::string Caption;
  UINT Flags = 0;
  int Answer = 0;
  bool AnsweredByDriver = false;
};

class HeadlessWidgetset : public Widgetset {
 public:
  std::unique_ptr<ControlPeer> CreatePeer(TWinControl& control) override;
  bool ProcessPlatformEvents() override;
  void WaitForPlatformEvents(DWORD timeoutMilliseconds) override;
  DWORD TickCount() override { return Clock; }
  int MessageBox(const MessageBoxRequest& request) override;
  bool BrowseForFolder(const BrowseForFolderRequest& request, std::string& folder) override;
  bool GetOpenFileName(const OpenFileNameRequest& request, std::string& fileName) override;
  int GetSystemMetrics(int index) override;

  // Input for the message loop: each action runs when the loop has no
  // posted message left, one per turn, in order.
  void QueueAction(std::function<void()> action) { Actions.push_back(std::move(action)); }
  bool HasQueuedActions() const { return !Actions.empty(); }
  void QueueMessageBoxAnswer(int id) { MessageBoxAnswers.push_back(id); }
  // nullopt: the user cancels.
  void QueueFolderAnswer(std::optional<std::string> folder) { FolderAnswers.push_back(std::move(folder)); }
  void QueueOpenFileAnswer(std::optional<std::string> file) { OpenFileAnswers.push_back(std::move(file)); }
  const std::vector<ShownMessageBox>& MessageBoxes() const { return Shown; }
  const std::vector<BrowseForFolderRequest>& FolderRequests() const { return FolderShown; }
  const std::vector<OpenFileNameRequest>& OpenFileRequests() const { return OpenFileShown; }
  void AdvanceClock(DWORD milliseconds) { Clock += milliseconds; }

 private:
  std::deque<std::function<void()>> Actions;
  std::deque<int> MessageBoxAnswers;
  std::deque<std::optional<std::string>> FolderAnswers;
  std::deque<std::optional<std::string>> OpenFileAnswers;
  std::vector<ShownMessageBox> Shown;
  std::vector<BrowseForFolderRequest> FolderShown;
  std::vector<OpenFileNameRequest> OpenFileShown;
  DWORD Clock = 1000;
};

}  // namespace ui
