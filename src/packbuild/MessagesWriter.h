// The builder's side of the messages file: the image a language entry carries,
// made from the 194 texts of one language.
#pragma once

#include <string>

#include "package/Messages.h"

namespace packbuild {

// Header, sizes, CRC and the zero-terminated texts in number order: exactly
// what package::LoadMessagesFile accepts. Throws std::invalid_argument for a
// text holding a zero byte (it would end that text early and shift every
// later message) and std::length_error for an image past 4 GB.
std::string MakeMessagesFile(const package::TMessageTable& texts);

}  // namespace packbuild
