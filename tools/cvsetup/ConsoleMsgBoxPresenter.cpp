/*
 * Turns a message box into a line of text and, where there is a choice, a question repeated until
 * an answer fits. The flags give the button set and the default button; the captions serve both as
 * the prompt and as the accepted answers, and the matching button's identifier is returned.
 */
#include "ConsoleMsgBoxPresenter.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "win/Constants.h"

namespace cvsetup {

namespace {

using TButton = std::pair<int, const char*>;

std::vector<TButton> ButtonsOf(win::UINT flags) {
  // The mask drops the other flag bits, such as those for the icon, so they can't disturb the
  // choice of buttons. A plain OK box takes the default case.
  switch (flags & win::MB_TYPEMASK) {
    case win::MB_OKCANCEL: return {{win::IDOK, "OK"}, {win::IDCANCEL, "Cancel"}};
    case win::MB_ABORTRETRYIGNORE: return {{win::IDABORT, "Abort"}, {win::IDRETRY, "Retry"}, {win::IDIGNORE, "Ignore"}};
    case win::MB_YESNOCANCEL: return {{win::IDYES, "Yes"}, {win::IDNO, "No"}, {win::IDCANCEL, "Cancel"}};
    case win::MB_YESNO: return {{win::IDYES, "Yes"}, {win::IDNO, "No"}};
    case win::MB_RETRYCANCEL: return {{win::IDRETRY, "Retry"}, {win::IDCANCEL, "Cancel"}};
    default: return {{win::IDOK, "OK"}};
  }
}

std::string Lower(std::string text) {
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
  // for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trimmed(const std::string& text) {
  // The carriage return is stripped too, so input with Windows line ends still matches.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

int TConsoleMsgBoxPresenter::Show(const std::string& text, const std::string& caption, win::UINT flags) {
  Out << Code.AnsiToUtf8(caption) << ": " << Code.AnsiToUtf8(text) << std::endl;
  const std::vector<TButton> buttons = ButtonsOf(flags);
  const int defaultButton = sysops::DefaultMsgBoxButton(flags);
  if (buttons.size() == 1) return defaultButton;
  std::string choices;
  for (const TButton& button : buttons) choices += std::string(choices.empty() ? "" : "/") + button.second;
  for (;;) {
    Out << "Answer (" << choices << "): " << std::flush;
    std::string line;
    // Without this exit the loop would ask for ever once the input has ended.
    if (!std::getline(In, line)) {
      Out << std::endl;
      const bool cancellable =
          std::any_of(buttons.begin(), buttons.end(), [](const TButton& b) { return b.first == win::IDCANCEL; });
      return cancellable ? win::IDCANCEL : defaultButton;
    }
    const std::string answer = Lower(Trimmed(line));
    if (answer.empty()) return defaultButton;
    // The whole caption is needed, in upper or lower case: "yes" fits, "y" does not and brings the
    // question again.
    for (const TButton& button : buttons)
      if (answer == Lower(button.second)) return button.first;
  }
}

}  // namespace cvsetup
