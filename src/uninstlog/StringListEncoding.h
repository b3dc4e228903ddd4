// The strings of a log record: each with a length prefix of 1, 3 or 5
// bytes, the list ended by 0xFF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace uninstlog {

std::string EncodeStringList(const std::vector<std::string>& strings);

// The first `count` strings of a record's data; missing or cut-off ones are
// empty, so that a short or damaged record never reads past its data.
std::vector<std::string> DecodeStringList(std::string_view data, std::size_t count = 10);

}  // namespace uninstlog
