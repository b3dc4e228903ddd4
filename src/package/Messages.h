// The 194 texts of the active language and the messages file they come from.
// Every user-visible text of the engine is taken from MessageTable by number
// and formatted with FmtMsg; the messages file is outside input and is checked
// completely before any of its texts replaces the table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "package/MessageIds.h"

namespace package {

// The messages file layout; the builder writes what the loader checks.
inline constexpr std::string_view MessagesFileID = "Corvantile Messages (4.0.0a)";
inline constexpr std::size_t MessagesFileIDSize = 64;  // the ID padded with zero bytes
inline constexpr std::size_t MessagesNumMessagesOffset = 64;
inline constexpr std::size_t MessagesTotalSizeOffset = 68;
inline constexpr std::size_t MessagesNotTotalSizeOffset = 72;
inline constexpr std::size_t MessagesCRCOffset = 76;   // CRC-32 of the texts
inline constexpr std::size_t MessagesHeaderSize = 80;  // the texts start here

// The one text a damaged messages file gets: its own texts cannot be trusted.
inline constexpr std::string_view MessagesFileCorruptedText =
    "The setup files are corrupted. Please obtain a new copy of the program.";

class EMessagesFileCorrupted : public std::runtime_error {
 public:
  EMessagesFileCorrupted() : std::runtime_error(std::string(MessagesFileCorruptedText)) {}
};

// 194 texts indexed by message number; a plain value.
class TMessageTable {
 public:
  const std::string& operator[](TMessageId id) const { return Texts[MessageIndex(id)]; }
  std::string& operator[](TMessageId id) { return Texts[MessageIndex(id)]; }

  friend bool operator==(const TMessageTable&, const TMessageTable&) = default;

 private:
  std::array<std::string, MessageCount> Texts;
};

// The texts of the active language; all empty until a language is activated.
extern TMessageTable MessageTable;

// Empties every message (program end; tests).
void ResetMessageTable();
// Puts the built-in English texts into the messages that start-up may need
// before any language is active: 138, 139 and 140.
void StoreBuiltInMessages();

// Checks the messages file image and, only when all of it is sound, replaces
// MessageTable with its texts. Raises EMessagesFileCorrupted otherwise, with
// MessageTable unchanged. Texts after the 194th are ignored.
void LoadMessagesFile(const void* data, std::size_t size);

// Text with "%1" to "%9" replaced by the arguments (up to as many as there
// are) and "%%" by "%"; any other "%" stays as written.
std::string FmtMessage(std::string_view text, const std::vector<std::string>& args);
std::string FmtMsg(TMessageId id, const std::vector<std::string>& args);
std::string FmtMsg1(TMessageId id, const std::string& arg);

}  // namespace package
