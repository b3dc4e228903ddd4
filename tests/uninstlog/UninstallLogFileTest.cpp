/*
 * Checks the uninstall log as bytes on disk: how string lists are encoded, how records are cut
 * into blocks, how a second save extends a file, and how damage is noticed. Logs are saved and
 * read back through Windows paths, while the helpers fetch or replace the same bytes through host
 * paths. The damage tests change a copy of a good file and write it under another name, so the
 * original bytes serve for each case.
 */
#include "uninstlog/UninstallLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "package/Crc32.h"
#include "support/TempPrefix.h"
#include "uninstlog/StringListEncoding.h"

namespace {

using namespace uninstlog;

// Binary mode keeps line ends as they are, since the tests count on exact offsets. A missing file
// reads as an empty string.
std::string HostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::uint32_t Get32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // The lowest byte comes first. The cast to unsigned char is needed because a byte such as FF
  // could otherwise widen to FFFFFFFF and spoil the higher bits.
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

// These tests only save and read logs and never undo them, so the hook has nothing to do.
class TestLog : public TUninstallLog {
 protected:
  void ReportUndoError(const std::exception&) override {}
};

// Lengths up to 252 take one byte. From 253 a byte FD and two length bytes are used, from 65536 a
// byte FE and four, lowest byte first: 65536 is FE 00 00 01 00.
TEST(StringListEncodingTest, LengthPrefixesGrowAtTheirLimits) {
  struct Case {
    std::size_t Length;
    std::string Prefix;
  };
  for (const Case& c : {Case{0, "\x00"}, Case{252, "\xFC"}, Case{253, std::string("\xFD\xFD\x00", 3)},
                        Case{65535, "\xFD\xFF\xFF"}, Case{65536, std::string("\xFE\x00\x00\x01\x00", 5)}}) {
    std::string s(c.Length, 'x');
    std::string encoded = EncodeStringList({s});
    // The literal "\x00" in the table makes an empty string, because it is read up to its first
    // zero byte. The one-byte prefix of length 0 is therefore built here.
    std::string expectedPrefix = c.Length == 0 ? std::string(1, '\0') : c.Prefix;
    EXPECT_EQ(encoded.substr(0, expectedPrefix.size()), expectedPrefix) << c.Length;
    // The encoded list is one byte longer than prefix and text together.
    EXPECT_EQ(encoded.size(), expectedPrefix.size() + c.Length + 1) << c.Length;
    EXPECT_EQ(DecodeStringList(encoded, 1)[0], s) << c.Length;
  }
}

TEST(StringListEncodingTest, MissingAndCutOffStringsReadAsEmpty) {
  std::vector<std::string> decoded = DecodeStringList(EncodeStringList({"a", "bc"}));
  // Called without a count, the decoder returns ten strings and fills up with empty ones.
  ASSERT_EQ(decoded.size(), 10u);
  EXPECT_EQ(decoded[0], "a");
  EXPECT_EQ(decoded[1], "bc");
  EXPECT_EQ(decoded[2], "");
  // A length that runs past the data yields nothing from there on.
  EXPECT_EQ(DecodeStringList(std::string("\x01" "a\x05" "bc", 5), 3), (std::vector<std::string>{"a", "", ""}));
  // FE announces four length bytes but only one follows, so the length itself is cut off.
  EXPECT_EQ(DecodeStringList(std::string("\xFE\x01", 2), 1), std::vector<std::string>{""});
}

class UninstallLogFileTest : public ::testing::Test {
 protected:
  std::string Host(const std::string& name) const { return Prefix.HostPath("drive_c/" + name); }
  cvtest::TempPrefix Prefix;
};

TEST_F(UninstallLogFileTest, SavedRecordsReadBackWithTheHeaderFields) {
  TestLog log;
  log.AppId = "MyApp";
  log.AppName = "My Application";
  log.Flags = ufInstalledByAdmin;
  // The last string holds sixteen control bytes, which have to come back unchanged like ordinary
  // text.
  log.Add(utInstallBegin, {"PC", "user", "", std::string(16, '\1')}, 0);
  log.Add(utRegRemoveValue, {"Software\\My", "Value"}, 0x80000002u);
  log.Add(utRemoveFile, {"C:\\app\\a.exe", "", "", ""}, rfExistedBefore | rfCountAsShared);
  log.Save("C:\\unins000.dat", false, false);

  TUninstallLogFileContents contents = ReadUninstallLogFile("C:\\unins000.dat");
  EXPECT_EQ(contents.Header.AppId, "MyApp");
  EXPECT_EQ(contents.Header.AppName, "My Application");
  EXPECT_EQ(contents.Header.Version, 7);
  EXPECT_EQ(contents.Header.RecordCount, 3);
  EXPECT_EQ(contents.Header.Flags, ufInstalledByAdmin);
  // Records are compared in their encoded form, so the trailing empty strings of the file record
  // must survive too.
  EXPECT_EQ(contents.Records, log.Records());
  std::string bytes = HostFile(Host("unins000.dat"));
  EXPECT_EQ(static_cast<std::size_t>(contents.Header.DataEndOffset), bytes.size());
  // The identification has 28 characters and a closing zero byte.
  EXPECT_EQ(bytes.substr(0, 29), std::string("Corvantile Uninstall Log (b)") + '\0');
  // The checksum covers the 444 header bytes before it and is stored right behind them, so it ends
  // at 448.
  EXPECT_EQ(Get32(bytes, 444), package::GetCRC32(bytes.data(), 444));
  EXPECT_TRUE(LogBelongsToApp("C:\\unins000.dat", "MyApp"));
}

// The stream of records (10-byte headers plus data) cut into blocks.
TEST_F(UninstallLogFileTest, BlocksAreFullExceptTheLastOfASave) {
  struct Case {
    std::size_t StreamBytes;
    std::vector<std::uint32_t> BlockSizes;
  };
  for (const Case& c : {Case{4096, {4096}}, Case{4097, {4096, 1}}, Case{10000, {4096, 4096, 1808}}}) {
    TestLog log;
    // A record takes its header and its data, so subtracting the header makes this single record
    // exactly StreamBytes long. With 10000 that gives two blocks of 4096 and one of 1808.
    log.AddRecord(utRemoveFile, std::string(c.StreamBytes - LogRecordHeaderSize, 'r'), 0);
    log.Save("C:\\log.dat", false, false);
    std::string bytes = HostFile(Host("log.dat"));
    std::vector<std::uint32_t> sizes;
    // The step uses the size that the body has just added, so the body has to push it before the
    // loop moves on.
    for (std::size_t pos = LogFileHeaderSize; pos < bytes.size(); pos += LogBlockHeaderSize + sizes.back()) {
      sizes.push_back(Get32(bytes, pos));
      // Each block header repeats the size with its bits inverted, so a changed size no longer
      // matches its partner.
      EXPECT_EQ(Get32(bytes, pos + 4), ~sizes.back());
    }
    EXPECT_EQ(sizes, c.BlockSizes) << c.StreamBytes;
    EXPECT_EQ(ReadUninstallLogFile("C:\\log.dat").Records, log.Records());
  }
}

TEST_F(UninstallLogFileTest, AppendingContinuesCountKeepsNameAndGainsFlags) {
  TestLog first;
  first.AppId = "App";
  first.AppName = "First Name";
  first.Flags = ufStyle1;
  first.AddRecord(utInstallBegin, std::string(100, 'a'), 0);
  first.Save("C:\\log.dat", false, false);
  std::size_t firstEnd = HostFile(Host("log.dat")).size();

  // Both rounds append to the same file, and the order matters: the round that keeps the name has
  // to come before the one that replaces it. Together with the first save this makes three
  // records.
  for (bool renameApp : {false, true}) {
    TestLog second;
    second.AppId = "App";
    second.AppName = "Second Name";
    second.Flags = ufInstalledByAdmin;
    second.Add(utInstallEnd, {"time"}, 0);
    second.Save("C:\\log.dat", true, renameApp);
    TUninstallLogFileContents contents = ReadUninstallLogFile("C:\\log.dat");
    EXPECT_EQ(contents.Header.AppName, renameApp ? "Second Name" : "First Name");
    // Flags are combined with those already in the file, while the name changes only when asked
    // for.
    EXPECT_EQ(contents.Header.Flags, ufStyle1 | ufInstalledByAdmin);
    EXPECT_EQ(contents.Header.Version, 7);
    EXPECT_EQ(contents.Records.front(), first.Records()[0]);
    EXPECT_EQ(contents.Records.back(), second.Records()[0]);
  }
  TUninstallLogFileContents contents = ReadUninstallLogFile("C:\\log.dat");
  EXPECT_EQ(contents.Header.RecordCount, 3);
  // The first save's short block stays in the middle; the next starts after it.
  EXPECT_EQ(Get32(HostFile(Host("log.dat")), firstEnd), 10u + 6u);
}

TEST_F(UninstallLogFileTest, LogBelongsToAppChecksIdChecksumAndExactAppId) {
  TestLog log;
  log.AppId = "MyApp";
  log.Save("C:\\log.dat", false, false);
  std::string sound = HostFile(Host("log.dat"));
  // Returns a changed copy, so the cases do not affect one another.
  auto withByte = [&](std::size_t at, char value) {
    std::string bytes = sound;
    bytes[at] = value;
    return bytes;
  };
  std::string anyCrc = sound;
  anyCrc.replace(444, 4, "\x11\x11\x11\x11");
  anyCrc[200] = 'x';  // a header byte changed: the stand-in CRC still passes

  struct Case {
    const char* Name;
    std::string Bytes;
    std::string AppId;
    bool Belongs;
  };
  // The application id has to match in case as well. The short file has 447 bytes, one fewer than
  // are needed to hold the whole checksum.
  for (const Case& c : {Case{"sound", sound, "MyApp", true}, Case{"other case", sound, "myapp", false},
                        Case{"wrong crc", withByte(200, 'x'), "MyApp", false},
                        Case{"stand-in crc", anyCrc, "MyApp", true},
                        Case{"wrong id", withByte(3, 'X'), "MyApp", false},
                        Case{"short", sound.substr(0, 447), "MyApp", false}}) {
    WriteHostFile(Host("check.dat"), c.Bytes);
    EXPECT_EQ(LogBelongsToApp("C:\\check.dat", c.AppId), c.Belongs) << c.Name;
  }
  // A missing file gives false and no exception, so a caller can ask before any log exists.
  EXPECT_FALSE(LogBelongsToApp("C:\\missing.dat", "MyApp"));
}

TEST_F(UninstallLogFileTest, DamagedFilesAreRefusedWithWhatIsWrong) {
  TestLog log;
  log.Add(utRemoveFile, {"C:\\a.txt"}, 0);
  log.Save("C:\\log.dat", false, false);
  std::string sound = HostFile(Host("log.dat"));
  struct Case {
    const char* Name;
    std::size_t At;
    const char* Expected;
  };
  // Each position lies in a different part of the file, and the message has to name the check that
  // covers it. A changed block size no longer fits its inverted copy, and the record count is
  // protected by the checksum of the header.
  for (const Case& c : {Case{"block data", LogFileHeaderSize + LogBlockHeaderSize + 3, "wrong checksum"},
                        Case{"block size", LogFileHeaderSize, "wrong size"},
                        Case{"record count", 324, "header checksum"}}) {
    std::string bytes = sound;
    // Flipping one bit changes the byte whatever its value was, which writing a fixed value would
    // not ensure.
    bytes[c.At] ^= 0x01;
    WriteHostFile(Host("bad.dat"), bytes);
    try {
      ReadUninstallLogFile("C:\\bad.dat");
      ADD_FAILURE() << c.Name;
    } catch (const EUninstallLogDamaged& error) {
      EXPECT_NE(std::string(error.what()).find(c.Expected), std::string::npos) << c.Name << ": " << error.what();
      // The message also has to name the file, not only the kind of damage.
      EXPECT_NE(std::string(error.what()).find("C:\\bad.dat"), std::string::npos);
    }
  }
}

}  // namespace
