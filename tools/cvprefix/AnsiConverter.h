// The two sides of the tool: its command line and output are UTF-8 (the
// user's terminal), the registry API works in the prefix's ANSI code page.
#pragma once

#include <string>

#include "win/Types.h"
#include "win/prefix/CodePage.h"

namespace cvprefix {

class AnsiConverter {
 public:
  explicit AnsiConverter(win::UINT codePage) : Code(codePage) {}

  // Throws ERegError when the text holds a character the code page lacks:
  // writing it as '?' would name another key or store other data.
  std::string FromUtf8(const std::string& utf8) const;
  std::string ToUtf8(const std::string& ansi) const { return Code.AnsiToUtf8(ansi); }

  const win::prefix::CodePage& CodePage() const { return Code; }

 private:
  win::prefix::CodePage Code;
};

}  // namespace cvprefix
