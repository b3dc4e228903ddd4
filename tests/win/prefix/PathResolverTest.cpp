// Windows paths reaching host files: case-insensitive lookup (also beyond
// ASCII and for ANSI names stored as UTF-8), exact case first, the 32-bit
// view of system32, and a name cache that never outlives a rename.
#include <gtest/gtest.h>

#include <cstdio>

#include "PrefixFiles.h"
#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"

namespace {

using namespace win;

// Checks how Windows paths turn into host paths and back, using real directories in a temporary
// prefix. The fixtures build a small tree on disk, HostPathOf sends a path through the resolver,
// and the tests compare the result with the spelling found on disk. The first fixture uses the
// plain view; the second opens the prefix with system32 redirection. The tests that rename or add
// directories midway depend on one FileSystem staying open, because only then can a name it has
// already looked up be out of date.
class PathResolverTest : public ::testing::Test {
 protected:
  PathResolverTest() {
    Prefix.MakeHostDirectory("drive_c/Program Files");
    Prefix.MakeHostDirectory("drive_c/Program Files/x");
    Prefix.MakeHostFile("drive_c/Program Files/x/App.exe", "app");
  }
  // Folds success and failure into one string, so a single comparison checks either. A failed
  // mapping gives the last error in angle brackets, which can't be mistaken for a host path
  // because those start with a slash.
  std::string HostPathOf(const std::string& windowsPath) {
    auto host = Prefix->ToHostPath(windowsPath);
    return host ? *host : "<" + std::to_string(GetLastError()) + ">";
  }
  cvtest::PrefixFiles Prefix;
};

TEST_F(PathResolverTest, FindsComponentsInAnyCase) {
  EXPECT_EQ(HostPathOf("C:\\PROGRAM FILES\\x"), Prefix.Host("drive_c/Program Files/x"));
  EXPECT_EQ(HostPathOf("c:/program files/X/app.EXE"), Prefix.Host("drive_c/Program Files/x/App.exe"));
  // Missing components keep the case given.
  EXPECT_EQ(HostPathOf("C:\\PROGRAM FILES\\New Dir\\File.TXT"), Prefix.Host("drive_c/Program Files/New Dir/File.TXT"));
  // A drive root maps to the linked directory itself, without a trailing slash.
  EXPECT_EQ(HostPathOf("C:\\"), Prefix.Host("drive_c"));
  // The root of z: is already "/", so joining must not produce "//etc".
  EXPECT_EQ(HostPathOf("Z:\\etc"), "/etc");
}

TEST_F(PathResolverTest, RefusesWhatCannotBeMapped) {
  EXPECT_EQ(HostPathOf("\\\\server\\share\\x"), "<" + std::to_string(ERROR_BAD_NETPATH) + ">");
  EXPECT_EQ(HostPathOf("C:\\bad|name"), "<" + std::to_string(ERROR_INVALID_NAME) + ">");
  // The prefix has links for c: and z: only, so a well-formed path on another drive fails as a
  // path not found, not as a bad name.
  EXPECT_EQ(HostPathOf("Q:\\x"), "<" + std::to_string(ERROR_PATH_NOT_FOUND) + ">");
  // File operations report the same mapping error, here behind their own failure value.
  EXPECT_EQ(Prefix->GetFileAttributes("C:\\what?"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST_F(PathResolverTest, NewDrivesCountAtOnce) {
  Prefix.MakeHostDirectory("elsewhere");
  // The link target is relative to dosdevices, hence the "../". The FileSystem is already open at
  // this point, so the drive has to be noticed without reopening.
  Prefix.Link("../elsewhere", "dosdevices/y:");
  EXPECT_EQ(HostPathOf("y:\\Sub"), Prefix.Host("elsewhere/Sub"));
  auto windowsPath = Prefix->ToWindowsPath(Prefix.Host("elsewhere/Sub"));
  ASSERT_TRUE(windowsPath);
  // The drive letter comes back in upper case although the link is named "y:". Sub does not exist,
  // and neither direction requires it to.
  EXPECT_EQ(*windowsPath, "Y:\\Sub");
}

TEST_F(PathResolverTest, AnsiNamesAreUtf8OnTheHostAndFoldBeyondAscii) {
  Prefix.MakeHostDirectory("drive_c/caf\xc3\xa9");  // café in UTF-8
  // The request holds one byte for É while the disk name holds two for é, so the name must be
  // converted before its case is folded; comparing bytes would not match.
  EXPECT_EQ(HostPathOf("C:\\CAF\xc9"), Prefix.Host("drive_c/caf\xc3\xa9"));  // CAFÉ in code page 1252
  ASSERT_TRUE(Prefix->CreateDirectory("C:\\na\xefve"));                    // naïve
  EXPECT_TRUE(Prefix.HostExists("drive_c/na\xc3\xafve"));
  auto windowsPath = Prefix->ToWindowsPath(Prefix.Host("drive_c/caf\xc3\xa9"));
  ASSERT_TRUE(windowsPath);
  EXPECT_EQ(*windowsPath, "C:\\caf\xe9");
}

TEST_F(PathResolverTest, ExactCaseWinsOverOtherSpellings) {
  // Three names that differ only in case need a case-sensitive host file system; elsewhere they
  // would be one file.
  Prefix.MakeHostFile("drive_c/file.txt", "lower");
  Prefix.MakeHostFile("drive_c/FILE.TXT", "upper");
  Prefix.MakeHostFile("drive_c/File.txt", "mixed");
  EXPECT_EQ(HostPathOf("C:\\file.txt"), Prefix.Host("drive_c/file.txt"));
  EXPECT_EQ(HostPathOf("C:\\FILE.TXT"), Prefix.Host("drive_c/FILE.TXT"));
  EXPECT_EQ(HostPathOf("C:\\File.txt"), Prefix.Host("drive_c/File.txt"));
  std::string other = HostPathOf("C:\\fILE.txt");
  // No file has exactly this spelling and the order of directory entries is not fixed, so any of
  // the three is a correct answer.
  EXPECT_TRUE(other == Prefix.Host("drive_c/file.txt") || other == Prefix.Host("drive_c/FILE.TXT") ||
              other == Prefix.Host("drive_c/File.txt"))
      << other;
}

TEST_F(PathResolverTest, ToWindowsPathPrefersTheDriveNearestToTheFile) {
  auto inside = Prefix->ToWindowsPath(Prefix.Host("drive_c/Program Files/x"));
  ASSERT_TRUE(inside);
  EXPECT_EQ(*inside, "C:\\Program Files\\x");
  auto root = Prefix->ToWindowsPath(Prefix.Host("drive_c"));
  ASSERT_TRUE(root);
  EXPECT_EQ(*root, "C:\\");
  auto outside = Prefix->ToWindowsPath("/usr/share");
  ASSERT_TRUE(outside);
  EXPECT_EQ(*outside, "Z:\\usr\\share");
  EXPECT_FALSE(Prefix->ToWindowsPath("relative/path"));
}

TEST_F(PathResolverTest, CachedNamesFollowRenamesThroughTheFileSystem) {
  Prefix.MakeHostDirectory("drive_c/Data");
  Prefix.MakeHostFile("drive_c/Data/a.txt", "a");
  ASSERT_NE(Prefix->GetFileAttributes("C:\\DATA\\A.TXT"), INVALID_FILE_ATTRIBUTES);  // fills the cache
  // The rename is asked for in yet another case, and goes through the same FileSystem that holds
  // the cached names.
  ASSERT_TRUE(Prefix->MoveFileEx("C:\\data", "C:\\Moved", 0));
  EXPECT_EQ(Prefix->GetFileAttributes("C:\\DATA\\A.TXT"), INVALID_FILE_ATTRIBUTES);
  // It is the directory that is gone, not just the file, so the error is path not found.
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(HostPathOf("C:\\MOVED\\A.TXT"), Prefix.Host("drive_c/Moved/a.txt"));
  // A new directory under the old name is a new directory, not the cached one.
  ASSERT_TRUE(Prefix->CreateDirectory("C:\\DATA"));
  // The new directory is empty, so a.txt keeps the case of the request, while the directory has
  // its new spelling DATA rather than the earlier Data.
  EXPECT_EQ(HostPathOf("C:\\data\\a.txt"), Prefix.Host("drive_c/DATA/a.txt"));
}

TEST_F(PathResolverTest, CachedNamesSurviveChangesBehindOurBack) {
  Prefix.MakeHostDirectory("drive_c/Cache");
  // Looking up a missing child is enough to resolve, and so possibly cache, the directory above
  // it.
  ASSERT_EQ(HostPathOf("C:\\CACHE\\new"), Prefix.Host("drive_c/Cache/new"));
  // Another program renames the directory and makes a differently spelled one.
  ASSERT_EQ(std::rename(Prefix.Host("drive_c/Cache").c_str(), Prefix.Host("drive_c/cache.old").c_str()), 0);
  Prefix.MakeHostDirectory("drive_c/cACHE");
  // The spelling found earlier no longer exists on disk, so the directory has to be searched
  // again.
  EXPECT_EQ(HostPathOf("C:\\CACHE\\new"), Prefix.Host("drive_c/cACHE/new"));
  // And then an exact spelling appears: it wins over the cached one.
  Prefix.MakeHostDirectory("drive_c/CACHE");
  EXPECT_EQ(HostPathOf("C:\\CACHE\\new"), Prefix.Host("drive_c/CACHE/new"));
}

class System32Test : public ::testing::Test {
 protected:
  // Passing true selects the 32-bit view. Both system32 and syswow64 exist, so a result shows
  // which one was chosen.
  System32Test() : Prefix(true) {
    for (const char* directory : {"drive_c/windows", "drive_c/windows/system32", "drive_c/windows/syswow64",
                                  "drive_c/windows/system32/drivers", "drive_c/windows/system32/drivers/etc"})
      Prefix.MakeHostDirectory(directory);
  }
  std::string HostPathOf(const std::string& windowsPath) { return Prefix->ToHostPath(windowsPath).value_or("<none>"); }
  cvtest::PrefixFiles Prefix;
};

TEST_F(System32Test, ThirtyTwoBitViewRedirectsSystem32) {
  EXPECT_EQ(HostPathOf("C:\\windows\\system32\\kernel32.dll"), Prefix.Host("drive_c/windows/syswow64/kernel32.dll"));
  // The redirection covers the directory itself, not only what is below it, and ignores case.
  EXPECT_EQ(HostPathOf("c:\\WINDOWS\\System32"), Prefix.Host("drive_c/windows/syswow64"));
  // In the 32-bit view sysnative is the way to the real system32, although no such directory is on
  // disk.
  EXPECT_EQ(HostPathOf("C:\\windows\\sysnative\\x.dll"), Prefix.Host("drive_c/windows/system32/x.dll"));
  // Shared folders are not redirected, as on Windows.
  EXPECT_EQ(HostPathOf("C:\\windows\\system32\\drivers\\etc\\hosts"),
            Prefix.Host("drive_c/windows/system32/drivers/etc/hosts"));
  EXPECT_EQ(HostPathOf("D:\\windows\\system32"), "<none>");
  // Creating a file takes the same redirection as mapping a path; the two checks below look at the
  // host to see where the file landed.
  ASSERT_TRUE(Prefix->CreateFile("C:\\windows\\system32\\new.dll", GENERIC_WRITE, 0, CREATE_NEW, 0) !=
              INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Prefix.HostExists("drive_c/windows/syswow64/new.dll"));
  EXPECT_FALSE(Prefix.HostExists("drive_c/windows/system32/new.dll"));
}

TEST_F(System32Test, SixtyFourBitViewSeesSystem32) {
  Prefix.Open(false);
  EXPECT_EQ(HostPathOf("C:\\windows\\system32\\x.dll"), Prefix.Host("drive_c/windows/system32/x.dll"));
  // Without redirection sysnative has no special meaning and maps like any other missing name.
  EXPECT_EQ(HostPathOf("C:\\windows\\sysnative\\x.dll"), Prefix.Host("drive_c/windows/sysnative/x.dll"));
}

}  // namespace
