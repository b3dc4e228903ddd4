// The computer's and the user's names as the engine shows and records them.
#pragma once

#include <string>

namespace sysops {

// GetComputerName with its 16-character buffer; empty on failure.
std::string GetComputerNameString();
// GetUserName with a buffer of 256 characters; empty on failure.
std::string GetUserNameString();

}  // namespace sysops
