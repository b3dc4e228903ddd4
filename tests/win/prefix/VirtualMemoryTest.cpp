/*
 * Reserves, commits, decommits and releases memory, with a separate VirtualMemory object in each
 * test. Blocks are filled with memset after a commit, since a page that is not really writable
 * would crash the test. Refused calls are checked by their result and, for allocations, by the
 * last error.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/prefix/VirtualMemory.h"

namespace {

using namespace win;

constexpr std::size_t SixMegabytes = 6'291'456;

TEST(VirtualMemory, CommittedPagesOfAReservationAreUsable) {
  prefix::VirtualMemory memory;
  char* base = static_cast<char*>(memory.VirtualAlloc(nullptr, SixMegabytes, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(base, nullptr);
  // Commits need not be page-aligned: the pages they touch become usable.
  char* at = static_cast<char*>(memory.VirtualAlloc(base + 100, 5000, MEM_COMMIT, PAGE_READWRITE));
  // The result is rounded down to the start of the page, so base + 100 gives base. With 4096-byte
  // pages, bytes 100 to 5099 touch two pages.
  ASSERT_EQ(at, base);
  std::memset(base + 100, 0xAB, 5000);
  char* last = static_cast<char*>(memory.VirtualAlloc(base + SixMegabytes - 8, 8, MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(last, nullptr);
  std::memset(base + SixMegabytes - 8, 1, 8);
  EXPECT_TRUE(memory.VirtualFree(base, 0, MEM_RELEASE));
}

TEST(VirtualMemory, RefusesWhatLiesOutsideAReservation) {
  prefix::VirtualMemory memory;
  char* base = static_cast<char*>(memory.VirtualAlloc(nullptr, 65536, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(base, nullptr);
  // Starts 10 bytes before the end and reaches 10 past it; the whole request is refused.
  EXPECT_EQ(memory.VirtualAlloc(base + 65536 - 10, 20, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
  EXPECT_EQ(memory.VirtualAlloc(nullptr, 0, MEM_RESERVE, PAGE_NOACCESS), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Only the start of a reservation can be released, and only once, as the last check shows.
  EXPECT_FALSE(memory.VirtualFree(base + 4096, 0, MEM_RELEASE));
  EXPECT_TRUE(memory.VirtualFree(base, 0, MEM_RELEASE));
  EXPECT_FALSE(memory.VirtualFree(base, 0, MEM_RELEASE));
}

TEST(VirtualMemory, ReserveAndCommitAtOnceGivesUsableMemory) {
  prefix::VirtualMemory memory;
  char* block = static_cast<char*>(memory.VirtualAlloc(nullptr, 10000, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(block, nullptr);
  std::memset(block, 7, 10000);
  ASSERT_TRUE(memory.VirtualFree(block, 4096, MEM_DECOMMIT));
  // Only the first 4096 bytes were given back, so byte 5000, in the second page, keeps its 7.
  EXPECT_EQ(block[5000], 7);
  EXPECT_TRUE(memory.VirtualFree(block, 0, MEM_RELEASE));
}

}  // namespace
