/*
 * Checks how TSimpleStringList grows and clears, and that its lookups are case-sensitive.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "sysops/SimpleStringList.h"

namespace {

using sysops::TSimpleStringList;

TEST(TSimpleStringList, GrowsByEightAndClearsToNothing) {
  TSimpleStringList list;
  EXPECT_EQ(list.Capacity(), 0);
  // The ninth string no longer fits the first block of eight, so the capacity becomes 16.
  for (int i = 0; i < 9; ++i) list.Add("s" + std::to_string(i));
  EXPECT_EQ(list.Count(), 9);
  EXPECT_EQ(list.Capacity(), 16);
  EXPECT_EQ(list.Get(8), "s8");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_THROW(list.Get(0), std::out_of_range);
}

TEST(TSimpleStringList, ComparesExactly) {
  TSimpleStringList list;
  list.Add("C:\\App");
  list.AddUnique("c:\\app");
  list.AddUnique("C:\\App");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOf("c:\\app"), 1);
  EXPECT_EQ(list.IndexOf("C:\\APP"), -1);
  // Add takes duplicates, and IndexOf returns the first match, 0 and not 2.
  list.Add("C:\\App");
  EXPECT_EQ(list.IndexOf("C:\\App"), 0);
}

}  // namespace
