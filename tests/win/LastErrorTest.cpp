/*
 * Checks that the last error belongs to a single thread: a value set in one thread is neither seen
 * nor overwritten by another.
 */
#include <gtest/gtest.h>

#include <thread>

#include "win/LastError.h"

namespace {

TEST(LastError, IsKeptPerThread) {
  win::SetLastError(5);
  win::DWORD seenByOtherThread = 1;
  std::thread other([&] {
    seenByOtherThread = win::GetLastError();
    win::SetLastError(32);
  });
  other.join();
  EXPECT_EQ(seenByOtherThread, 0u);
  EXPECT_EQ(win::GetLastError(), 5u);
}

}  // namespace
