// The headless widgetset.
#include "ui/headless/HeadlessWidgetset.h"

#include <cstdio>
#include <stdexcept>

#include "ui/Dialogs.h"
#include "ui/SystemMetrics.h"

namespace ui {

// Answers the framework's platform calls from queues and fixed values. Each turn of platform
// events runs at most one queued action, and waiting adds to a counter instead of sleeping. The
// dialog calls record what was asked, then take the front answer of their own queue, or fall back
// to a default button or a cancel when it is empty.
std::unique_ptr<ControlPeer> HeadlessWidgetset::CreatePeer(TWinControl&) { return std::make_unique<HeadlessPeer>(); }

bool HeadlessWidgetset::ProcessPlatformEvents() {
  if (Actions.empty()) return false;
  std::function<void()> action = std::move(Actions.front());
  // Removed before it runs, since the action may enter a nested message loop that would otherwise
  // find and run it again.
  Actions.pop_front();
  action();
  return true;
}

void HeadlessWidgetset::WaitForPlatformEvents(DWORD timeoutMilliseconds) {
  // A queued action is input that is ready now, so the wait ends at once and the clock stays put.
  if (!Actions.empty()) return;
  // With no action queued and no time limit nothing could end the wait, so it throws instead of
  // hanging the test.
  if (timeoutMilliseconds == INFINITE)
    throw std::logic_error(
        "The message loop waits for input that can never come: no posted message, no timer and no queued driver "
        "action");
  // The wait passes at once: a timeout of 250 moves the clock from 1000 to 1250.
  Clock += timeoutMilliseconds;
}

int HeadlessWidgetset::MessageBox(const MessageBoxRequest& request) {
  ShownMessageBox shown{request.Text, request.Caption, request.Flags, 0, false};
  if (!MessageBoxAnswers.empty()) {
    shown.Answer = MessageBoxAnswers.front();
    shown.AnsweredByDriver = true;
    MessageBoxAnswers.pop_front();
  } else {
    shown.Answer = MessageBoxDefaultButton(request.Flags);
    // Printed so that a box the test did not expect can be seen in its output.
    std::fprintf(stderr, "[message box] %s: %s (flags 0x%X) -> %d (default)\n", request.Caption.c_str(),
                 request.Text.c_str(), static_cast<unsigned>(request.Flags), shown.Answer);
  }
  Shown.push_back(shown);
  return shown.Answer;
}

bool HeadlessWidgetset::BrowseForFolder(const BrowseForFolderRequest& request, std::string& folder) {
  FolderShown.push_back(request);
  if (FolderAnswers.empty()) {
    std::fprintf(stderr, "[folder browser] %s -> cancelled (no answer queued)\n", request.Prompt.c_str());
    return false;
  }
  std::optional<std::string> answer = std::move(FolderAnswers.front());
  FolderAnswers.pop_front();
  // A queued nullopt cancels without a message, unlike an empty queue, and leaves folder
  // untouched.
  if (!answer) return false;
  folder = *answer;
  return true;
}

bool HeadlessWidgetset::GetOpenFileName(const OpenFileNameRequest& request, std::string& fileName) {
  // Recorded before any answer is looked at, so cancelled requests are listed too.
  OpenFileShown.push_back(request);
  if (OpenFileAnswers.empty()) {
    std::fprintf(stderr, "[open file] %s -> cancelled (no answer queued)\n", request.Title.c_str());
    return false;
  }
  std::optional<std::string> answer = std::move(OpenFileAnswers.front());
  OpenFileAnswers.pop_front();
  if (!answer) return false;
  fileName = *answer;
  return true;
}

// Fixed values make layouts the same on each host; an index without a case gives 0.
int HeadlessWidgetset::GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return 1024;
    case SM_CYSCREEN: return 768;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYCAPTION:
    case SM_CYMENU: return 19;
    case SM_CYSMCAPTION: return 15;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICON:
    case SM_CYICON: return 32;
    default: return 0;
  }
}

}  // namespace ui
