// Case folding of registry names. Wine compares key and value names UTF-16 unit
// by unit after Unicode lower-casing, and sorts them that way in its files;
// matching and ordering must agree with it exactly.
#pragma once

#include <string>
#include <string_view>

namespace win::prefix {

std::u16string FoldRegistryName(std::u16string_view name);

}  // namespace win::prefix
