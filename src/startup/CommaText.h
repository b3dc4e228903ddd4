// Comma text: the lists of names in entries ("main help", "a,\"b c\"") and
// in the "/Components=" switch and the settings file. Items are separated by
// commas, blanks (any character below "!") or both; an item in double
// quotation marks may hold them, two quotation marks inside standing for
// one. Names are compared case-insensitively.
#pragma once

#include <string>
#include <vector>

namespace startup {

// Only the first 4095 characters of text are read. Empty items are dropped.
std::vector<std::string> ParseCommaText(const std::string& text);
// Items joined by commas, each quoted when it is empty or holds a blank, a
// comma or a quotation mark, so that ParseCommaText gives back every item
// but the empty ones.
std::string MakeCommaText(const std::vector<std::string>& items);

// ASCII case-insensitive equality, the comparison of every name the engine
// matches (switches, components, tasks, languages).
bool SameText(const std::string& a, const std::string& b);
// True when any item of list equals name, ignoring case.
bool ListContains(const std::vector<std::string>& list, const std::string& name);

}  // namespace startup
