// MsgBox and its default captions, shown through the installed presenter.
#include "sysops/MsgBox.h"

#include <array>

#include "sysops/MsgBoxPresenter.h"
#include "win/Constants.h"

namespace sysops {

namespace {

constexpr std::size_t TypeCount = 4;

const std::array<std::string, TypeCount> BuiltInCaptions = {"Information", "Confirm", "Error", "Error"};
constexpr std::array<win::UINT, TypeCount> Icons = {win::MB_ICONINFORMATION, win::MB_ICONQUESTION,
                                                    win::MB_ICONEXCLAMATION, win::MB_ICONSTOP};

std::array<std::string, TypeCount> DefaultCaptions = BuiltInCaptions;

// A type from a script may be any number; what is not one of the four is
// shown as an error.
std::size_t SlotOf(TMsgBoxType type) {
  auto slot = static_cast<std::size_t>(type);
  return slot < TypeCount ? slot : static_cast<std::size_t>(TMsgBoxType::mbError);
}

}  // namespace

int MsgBox(const std::string& text, const std::string& caption, TMsgBoxType type, win::UINT buttons) {
  std::size_t slot = SlotOf(type);
  return CurrentMsgBoxPresenter().Show(text, caption.empty() ? DefaultCaptions[slot] : caption, buttons | Icons[slot]);
}

void SetMsgBoxDefaultCaption(TMsgBoxType type, const std::string& caption) { DefaultCaptions[SlotOf(type)] = caption; }

void ResetMsgBoxDefaultCaptions() { DefaultCaptions = BuiltInCaptions; }

}  // namespace sysops
