/*
 * Guards the link between message names and numbers. One test takes every number to its name and
 * back, one tries names that must not be found, and one pins the numbers of messages that have a
 * fixed role.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "package/MessageIds.h"

namespace {

using package::TMessageId;

TEST(MessageIds, NamesAreUniqueIgnoringCaseAndFoundAgain) {
  std::set<std::string> lowered;
  for (std::size_t number = 0; number < package::MessageCount; ++number) {
    auto id = static_cast<TMessageId>(number);
    std::string name(package::MessageName(id));
    SCOPED_TRACE(name);
    std::string lower;
    // tolower is undefined for negative values, so each char passes through unsigned char first.
    for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // Lookup ignores case, so two names that differ only in case would make one message
    // unreachable.
    EXPECT_TRUE(lowered.insert(lower).second) << "two messages share this name";
    EXPECT_EQ(package::MessageIdFromName(name), id);
    EXPECT_EQ(package::MessageIdFromName(lower), id);
  }
}

TEST(MessageIds, UnknownNamesAreNotFound) {
  // Near misses: one letter short, one too many, a leading blank, and numbered names that do not
  // exist. Reserved194 is one past the last message, 193.
  for (const char* name : {"", "FunctionFaile", "FunctionFailedX", "Reserved0", "Reserved194", " FunctionFailed"})
    EXPECT_FALSE(package::MessageIdFromName(name).has_value()) << name;
}

// The numbers other parts of the engine and the packages rely on.
TEST(MessageIds, RolesHaveTheirNumbers) {
  struct Case {
    TMessageId Id;
    int Number;
  };
  // The numbers are written out so that inserting or moving an enumerator fails here instead of
  // silently shifting texts.
  const Case cases[] = {
      {TMessageId::AboutSetupMenuItem, 0},
      {TMessageId::ConfirmCaption, 29},
      {TMessageId::FunctionFailedWithCode, 45},
      {TMessageId::FunctionFailed, 47},
      {TMessageId::InternalError, 49},
      {TMessageId::ErrorCaption, 63},
      {TMessageId::FullTypeDescription, 78},
      {TMessageId::CompactTypeDescription, 23},
      {TMessageId::CustomTypeDescription, 31},
      {TMessageId::InformationCaption, 84},
      {TMessageId::OperationFailedWithError, 88},
      {TMessageId::SetupTitle, 137},
      {TMessageId::SetupFilesCorrupted, 138},
      {TMessageId::SetupFileMissing, 140},
      {TMessageId::RestartYes, 193},
  };
  for (const Case& c : cases) EXPECT_EQ(static_cast<int>(c.Id), c.Number) << package::MessageName(c.Id);
}

}  // namespace
