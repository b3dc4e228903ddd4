// Reads our message source files (resources/messages/*.toml): a [language]
// table with the language entry's names, identifier and fonts, and a
// [messages] table with all 194 texts keyed by their role names
// (package/MessageIds.h). The files are UTF-8 with "\n" line breaks; the
// package stores ANSI text in the code page of the language with CR LF.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "packbuild/PackageDefinition.h"

namespace packbuild {

// The text starts with "FILE:LINE: " (the line of the offending key or
// value; the file alone when no line applies).
class EMessagesSourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The language the source describes, texts converted (ToAnsiText); the
// entry's Data and its license and information texts are left empty. Every
// [language] field and every message is required; an unknown key, a text
// the language's code page cannot hold and a language without a known code
// page are errors.
TLanguageDefinition ParseMessagesSource(std::string_view text, const std::string& fileName);
TLanguageDefinition ReadMessagesSource(const std::filesystem::path& file);

}  // namespace packbuild
