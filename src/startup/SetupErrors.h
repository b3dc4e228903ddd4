// The failures of start-up and of the code that runs on it, as exceptions
// that carry the final text for the user (in the active language), and the
// box that shows such a text at the program entry.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "package/MessageIds.h"

namespace startup {

// A failure whose text is ready to be shown.
class ESetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Message 49 with %1 = text: an inconsistency the package or the engine
// should not have.
[[noreturn]] void InternalError(const std::string& text);

// Shows the message in an error box with the default caption and an OK
// button, then raises the silent abort.
[[noreturn]] void AbortStartup(package::TMessageId id);
[[noreturn]] void AbortStartup(package::TMessageId id, const std::string& arg);
// %1 = platform, %2 = VersionText(version, servicePack).
[[noreturn]] void AbortStartup(package::TMessageId id, const std::string& platform, std::uint32_t version,
                               std::uint16_t servicePack);

// The box the program entry shows for an exception: its text with a final
// "." when the last character's code is above that of ".", caption message
// 63, the stop icon.
void ShowExceptionMessage(const std::string& text);

}  // namespace startup
