// Detection of a Wine server running for a prefix: only a held lock counts,
// in either place a Wine build keeps it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/TempDirectory.h"
#include "win/prefix/FakeWineServer.h"
#include "win/prefix/WineServer.h"

namespace {

using win::prefix::FindRunningWineServer;

// Checks FindRunningWineServer against a fake server that can leave its files behind, hold its
// lock, or release it. Each test gets its own existing prefix directory under a temporary root.
// Root must stay declared before Prefix, whose initializer uses it, and the constructor body can
// then create the directory.
class WineServerTest : public ::testing::Test {
 protected:
  WineServerTest() { std::filesystem::create_directory(Prefix); }

  cvtest::TempDirectory Root;
  std::string Prefix = Root / "prefix";
};

TEST_F(WineServerTest, NoServerWithoutItsFilesOrForAMissingPrefix) {
  EXPECT_FALSE(FindRunningWineServer(Prefix));
  EXPECT_FALSE(FindRunningWineServer(Root / "missing"));
}

TEST_F(WineServerTest, ALeftOverLockFileMeansNothing) {
  // Constructing the fake without calling Start leaves a lock file that nobody holds.
  cvtest::FakeWineServer server(Prefix);
  EXPECT_FALSE(FindRunningWineServer(Prefix));
}

TEST_F(WineServerTest, AHeldLockInTheDirectoryTheFileNamesIsARunningServer) {
  cvtest::FakeWineServer server(Prefix);
  server.Start();
  std::optional<win::prefix::RunningWineServer> running = FindRunningWineServer(Prefix);
  ASSERT_TRUE(running);
  EXPECT_EQ(running->LockFile, server.Lock());
  EXPECT_EQ(running->ProcessId, server.ProcessId());
  std::string message = win::prefix::WineServerRunningMessage(Prefix, *running);
  EXPECT_NE(message.find("Wine is running for the prefix " + Prefix), std::string::npos) << message;
  EXPECT_NE(message.find("wineserver -k"), std::string::npos) << message;
  server.Stop();
  EXPECT_FALSE(FindRunningWineServer(Prefix));
}

TEST_F(WineServerTest, TheClassicLocationCountsToo) {
  cvtest::FakeWineServer server(Prefix, cvtest::FakeWineServer::Location::Classic);
  server.Start();
  EXPECT_TRUE(FindRunningWineServer(Prefix));
}

TEST_F(WineServerTest, ALockHeldByThisVeryProcessIsSeen) {
  cvtest::FakeWineServer server(Prefix);
  int fd = open(server.Lock().c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // Zeroing matters: l_start and l_len of 0 cover the whole file, and open file description locks
  // require l_pid to be 0. Such a lock belongs to the open file, not the process, so it can
  // conflict even with a probe from this process.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
  EXPECT_TRUE(FindRunningWineServer(Prefix));
  close(fd);
  EXPECT_FALSE(FindRunningWineServer(Prefix));
}

TEST_F(WineServerTest, AServerOfAnotherPrefixDoesNotCount) {
  std::string other = Root / "other";
  std::filesystem::create_directory(other);
  cvtest::FakeWineServer server(other);
  server.Start();
  // The copied file now leads from Prefix to a lock that really is held, but for the other prefix.
  std::filesystem::copy_file(other + "/wineserver", Prefix + "/wineserver");
  EXPECT_FALSE(FindRunningWineServer(Prefix));
  // Confirms that the lock was held all along, so the refusal above was not for want of a running
  // server.
  EXPECT_TRUE(FindRunningWineServer(other));
}

}  // namespace
