// The profile functions over real files in a temporary directory that plays C:\.
#include "win/prefix/Profiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TempDirectory.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"

namespace {

using win::prefix::Profiles;

// A literal's bytes, NULs included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  // Leaves out only the terminator that ends the literal; zeros within it are part of the test
  // data.
  return std::string(literal, N - 1);
}

class ProfilesTest : public ::testing::Test {
 protected:
  ProfilesTest() {
    std::filesystem::create_directory(Root / "windows");
    Ini = std::make_unique<Profiles>(
        win::prefix::CodePage(1252), "C:\\windows",
        [this](const std::string& windowsPath) -> std::optional<std::string> {
          // Recorded before the path is checked, so refused paths can be examined as well.
          Requested.push_back(windowsPath);
          // Only a full path on C: passes. "C:app.ini" fails because its third character is not a
          // backslash, and a failure sets the last error as a real mapping would.
          if (windowsPath.size() < 3 || (windowsPath.compare(0, 3, "C:\\") != 0 && windowsPath.compare(0, 3, "c:\\") != 0)) {
            win::SetLastError(win::ERROR_BAD_NETPATH);
            return std::nullopt;
          }
          // Drops the three characters "C:\", so C:\windows\read.ini becomes windows/read.ini
          // below the root. Case is left alone, so tests must spell names as they are on disk.
          std::string path = Root.Path() + "/" + windowsPath.substr(3);
          for (char& c : path)
            if (c == '\\') c = '/';
          return path;
        },
        [this](const std::string& message) { Messages.push_back(message); });
  }

  void Put(const std::string& relative, const std::string& bytes) {
    // Replaces the whole file, and the temporary stream closes it at the end of the statement,
    // before the code under test reads it. Binary mode keeps line breaks as given.
    std::ofstream(Root / relative, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& relative) {
    std::ifstream in(Root / relative, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::vector<std::string> DirectoryEntries(const std::string& relative) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Root / relative))
      names.push_back(entry.path().filename().string());
    // The order of directory entries is unspecified, so they are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }

  cvtest::TempDirectory Root;
  std::vector<std::string> Requested;
  std::vector<std::string> Messages;
  std::unique_ptr<Profiles> Ini;
};

// One file's text and the value expected from it. An absent Expected means the key is not found,
// which differs from an empty value.
struct ReadCase {
  const char* Title;
  const char* File;
  const char* Section;
  const char* Key;
  std::optional<std::string> Expected;
};

TEST_F(ProfilesTest, ReadsValuesAsWindowsDoes) {
  // Lookup stops at the first match: a repeated key gives its first value, and a key found only in
  // a second section of the same name is not found. Just one pair of matching quotes is removed,
  // so ""a"" reads as "a" with quotes. A header lacking its bracket still opens a section, while a
  // line without '=' is no entry.
  const ReadCase cases[] = {
      {"plain", "[S]\r\nk=v\r\n", "S", "k", "v"},
      {"names case-insensitive", "[Sec]\nKey=v\n", "sEC", "KEY", "v"},
      {"names beyond ASCII case-insensitive", "[Caf\xE9]\nK=v\n", "CAF\xC9", "k", "v"},
      {"requested names trimmed", "[S]\nk=v\n", " S\t", " k ", "v"},
      {"blanks around name and value", "  [ S ]  \n  k \t=  a b  \t\n", "S", "k", "a b"},
      {"double quotes stripped", "[S]\nk=\"a b\"\n", "S", "k", "a b"},
      {"single quotes stripped", "[S]\nk= 'a' \n", "S", "k", "a"},
      {"one pair only", "[S]\nk=\"\"a\"\"\n", "S", "k", "\"a\""},
      {"unmatched quote kept", "[S]\nk=\"a\n", "S", "k", "\"a"},
      {"mixed quotes kept", "[S]\nk=\"a'\n", "S", "k", "\"a'"},
      {"lone quote kept", "[S]\nk=\"\n", "S", "k", "\""},
      {"empty value", "[S]\nk=\n", "S", "k", ""},
      {"value holding '='", "[S]\nk=a=b\n", "S", "k", "a=b"},
      {"first of duplicate keys", "[S]\nk=1\nk=2\n", "S", "k", "1"},
      {"first of duplicate sections", "[S]\na=1\n[s]\nb=2\n", "S", "b", std::nullopt},
      {"comment", "[S]\n;k=v\n  ; k=v\n", "S", "k", std::nullopt},
      {"line without '='", "[S]\nk\n", "S", "k", std::nullopt},
      {"header without ']'", "[S\nk=v\n", "S", "k", "v"},
      {"text after header", "[S] trailing\nk=v\n", "S", "k", "v"},
      {"lines before any header", "k=v\n[S]\n", "S", "k", std::nullopt},
      {"key of another section", "[A]\nk=v\n[B]\n", "B", "k", std::nullopt},
      {"Ctrl-Z is a blank", "[S]\nk=v\x1A\n", "S", "k", "v"},
      {"unterminated last line", "[S]\nk=v", "S", "k", "v"},
  };
  for (const ReadCase& c : cases) {
    // Each row overwrites the same file under the same name, so the next read must see the new
    // content rather than what an earlier row held.
    Put("windows/read.ini", c.File);
    EXPECT_EQ(Ini->GetProfileValue("read.ini", c.Section, c.Key), c.Expected) << c.Title;
  }
}

TEST_F(ProfilesTest, ListsNamesOnceAsFirstWritten) {
  Put("windows/list.ini",
      "top=1\n[First]\nB=1\n;comment=x\nodd line\nA=2\nb=3\n=nameless\n[]\n[second]\n[FIRST]\nC=4\n");
  // The unnamed section is left out, and [FIRST] is the same name as First, which keeps its first
  // spelling.
  EXPECT_EQ(Ini->GetProfileSectionNames("list.ini"), (std::vector<std::string>{"First", "second"}));
  // Only the first of the two sections counts, so C is missing. Within it the comment, the odd
  // line and the nameless entry are skipped, and b repeats B, which leaves B and A.
  EXPECT_EQ(Ini->GetProfileKeyNames("list.ini", "first"), (std::vector<std::string>{"B", "A"}));
  EXPECT_TRUE(Ini->GetProfileKeyNames("list.ini", "second").empty());
  EXPECT_TRUE(Ini->GetProfileKeyNames("list.ini", "missing").empty());
}

TEST_F(ProfilesTest, MissingOrUnmappableFileReadsAsEmpty) {
  // Reading has no failure result of its own: a missing file, a missing directory and a refused
  // path all look like an empty file.
  EXPECT_TRUE(Ini->GetProfileSectionNames("none.ini").empty());
  EXPECT_EQ(Ini->GetProfileValue("C:\\nodir\\none.ini", "S", "k"), std::nullopt);
  EXPECT_TRUE(Ini->GetProfileKeyNames("\\\\server\\share\\x.ini", "S").empty());
}

TEST_F(ProfilesTest, ResolvesFileNamesAsWindowsDoes) {
  // An empty name means win.ini, and a bare name is looked for in the Windows directory. A name
  // with a backslash or a drive goes to the resolver unchanged, even if it is relative; the
  // resolver here refuses the last two but has recorded them by then.
  const std::pair<std::string, std::string> cases[] = {
      {"", "C:\\windows\\win.ini"},
      {"system.ini", "C:\\windows\\system.ini"},
      {"C:\\app\\app.ini", "C:\\app\\app.ini"},
      {"sub\\app.ini", "sub\\app.ini"},
      {"C:app.ini", "C:app.ini"},
  };
  for (const auto& [fileName, windowsPath] : cases) {
    // The constructor and earlier rows may have left entries; the comparison expects exactly one
    // request per call.
    Requested.clear();
    Ini->GetProfileSectionNames(fileName);
    EXPECT_EQ(Requested, std::vector<std::string>{windowsPath}) << fileName;
  }
  Put("windows/win.ini", "[Fonts]\nA=a.fon\n");
  EXPECT_EQ(Ini->GetProfileValue("", "fonts", "a"), "a.fon");
}

// An absent Value deletes the key, and an absent Key deletes the section. Before and After are the
// file's complete bytes, so a change to any other line shows up.
struct WriteCase {
  const char* Title;
  const char* Before;
  std::optional<std::string> Section;
  std::optional<std::string> Key;
  std::optional<std::string> Value;
  const char* After;
};

TEST_F(ProfilesTest, ChangesOnlyTheLinesItMust) {
  // A replaced value keeps the line's indentation, key spelling and blanks around '=', but not the
  // blanks after it: "  Key = old " becomes "  Key = new". A new key goes after the section's last
  // entry or odd line, ahead of closing blank lines and comments. Added lines use the file's own
  // line break, and an empty file gets CR LF. Deleting a key touches only the first section of
  // that name, though every duplicate of the key in it; deleting a section removes all sections of
  // that name.
  const WriteCase cases[] = {
      {"value replaced in place", "; head\r\n[S]\r\n  Key = old \r\nz=1\r\n", "s", "KEY", "new",
       "; head\r\n[S]\r\n  Key = new\r\nz=1\r\n"},
      {"empty value replaced", "[S]\nk=\n", "S", "k", "v", "[S]\nk=v\n"},
      {"only the first duplicate changes", "[S]\nk=1\nk=2\n", "S", "k", "3", "[S]\nk=3\nk=2\n"},
      {"value trimmed", "[S]\n", "S", "k", "  v  ", "[S]\nk=v\n"},
      {"new key after the last entry", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "z", "3",
       "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
      {"new key before a closing comment", "[A]\nx=1\n; about B\n[B]\n", "A", "z", "3",
       "[A]\nx=1\nz=3\n; about B\n[B]\n"},
      {"new key after an odd line", "[A]\nodd\n", "A", "z", "3", "[A]\nodd\nz=3\n"},
      {"new key in an empty section", "[A]\n\n", "A", "z", "3", "[A]\nz=3\n\n"},
      {"new key in the first of duplicates", "[A]\nx=1\n[a]\ny=2\n", "A", "z", "3", "[A]\nx=1\nz=3\n[a]\ny=2\n"},
      {"new section at the end", "[A]\nx=1\n", "N", "k", "v", "[A]\nx=1\n[N]\nk=v\n"},
      {"unterminated last line gets a break", "[A]\nx=1", "A", "z", "3", "[A]\nx=1\nz=3\n"},
      {"new file content", "", "N", "k", "v", "[N]\r\nk=v\r\n"},
      {"key deleted", "[A]\r\n; c\r\nx=1\r\n y = 2\r\n", "A", "y", std::nullopt, "[A]\r\n; c\r\nx=1\r\n"},
      {"duplicates of the key deleted", "[A]\nx=1\ny=2\nX=3\n[a]\nx=4\n", "a", "x", std::nullopt,
       "[A]\ny=2\n[a]\nx=4\n"},
      {"section deleted with duplicates", "; top\n[A]\nx=1\n\n[B]\ny=2\n[a]\nz=3\n", "a", std::nullopt,
       std::nullopt, "; top\n[B]\ny=2\n"},
      {"odd lines survive", "junk\n[A\n  x=1\n[B] note\nno equals\n", "B", "k", "v",
       "junk\n[A\n  x=1\n[B] note\nno equals\nk=v\n"},
  };
  for (const WriteCase& c : cases) {
    Put("windows/write.ini", c.Before);
    EXPECT_EQ(Ini->WriteProfileValue("write.ini", c.Section, c.Key, c.Value), win::TRUE) << c.Title;
    EXPECT_EQ(Get("windows/write.ini"), c.After) << c.Title;
  }
}

TEST_F(ProfilesTest, WritesThatChangeNothingLeaveTheFileAlone) {
  Put("windows/same.ini", "[A]\nx = 1\n");
  struct stat before {};
  ASSERT_EQ(stat((Root / "windows/same.ini").c_str(), &before), 0);
  // Names are compared without case and values without surrounding blanks, so "x = 1" already
  // holds what is asked for.
  EXPECT_TRUE(Ini->WriteProfileValue("same.ini", "a", "X", "1"));
  // Deleting something that isn't there counts as success.
  EXPECT_TRUE(Ini->WriteProfileValue("same.ini", "A", "missing", std::nullopt));
  EXPECT_TRUE(Ini->WriteProfileValue("same.ini", "missing", std::nullopt, std::nullopt));
  struct stat after {};
  ASSERT_EQ(stat((Root / "windows/same.ini").c_str(), &after), 0);
  // The same inode shows that no new file has been put in its place.
  EXPECT_EQ(before.st_ino, after.st_ino);

  // A deletion must not create the file it finds missing.
  EXPECT_TRUE(Ini->WriteProfileValue("absent.ini", "A", "x", std::nullopt));
  EXPECT_FALSE(std::filesystem::exists(Root / "windows/absent.ini"));
}

TEST_F(ProfilesTest, CreatesAMissingFileButNotItsDirectory) {
  EXPECT_TRUE(Ini->WriteProfileValue("C:\\app.ini", "S", "k", "v"));
  EXPECT_EQ(Get("app.ini"), "[S]\r\nk=v\r\n");
  EXPECT_EQ(Ini->GetProfileValue("C:\\app.ini", "s", "K"), "v");

  // Clears the last error, so the check below can't pass on a value left by an earlier call.
  win::SetLastError(0);
  EXPECT_FALSE(Ini->WriteProfileValue("C:\\nodir\\app.ini", "S", "k", "v"));
  EXPECT_EQ(win::GetLastError(), win::ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(std::filesystem::exists(Root / "nodir"));

  EXPECT_FALSE(Ini->WriteProfileValue("\\\\server\\share\\x.ini", "S", "k", "v"));
  // The error set by the resolver reaches the caller unchanged.
  EXPECT_EQ(win::GetLastError(), win::ERROR_BAD_NETPATH);
}

TEST_F(ProfilesTest, RefusesReadOnlyFilesAndKeepsPermissionBits) {
  Put("ro.ini", "[S]\nk=v\n");
  std::filesystem::permissions(Root / "ro.ini", std::filesystem::perms(0444));
  win::SetLastError(0);
  EXPECT_FALSE(Ini->WriteProfileValue("C:\\ro.ini", "S", "k", "w"));
  EXPECT_EQ(win::GetLastError(), win::ERROR_ACCESS_DENIED);
  // Deletions are refused as well, not only new values.
  EXPECT_FALSE(Ini->WriteProfileValue("C:\\ro.ini", "S", std::nullopt, std::nullopt));
  EXPECT_EQ(Get("ro.ini"), "[S]\nk=v\n");

  Put("rw.ini", "[S]\n");
  std::filesystem::permissions(Root / "rw.ini", std::filesystem::perms(0640));
  EXPECT_TRUE(Ini->WriteProfileValue("C:\\rw.ini", "S", "k", "v"));
  // A rewrite that gave the file default permissions would lose 0640.
  EXPECT_EQ(std::filesystem::status(Root / "rw.ini").permissions(), std::filesystem::perms(0640));
}

TEST_F(ProfilesTest, WritesThroughASymbolicLink) {
  std::filesystem::create_directory(Root / "real");
  Put("real/target.ini", "[S]\n");
  std::filesystem::create_symlink(Root / "real/target.ini", Root / "link.ini");
  EXPECT_TRUE(Ini->WriteProfileValue("C:\\link.ini", "S", "k", "v"));
  // Replacing the link itself would leave a regular file here and the target unchanged.
  EXPECT_TRUE(std::filesystem::is_symlink(Root / "link.ini"));
  EXPECT_EQ(Get("real/target.ini"), "[S]\nk=v\n");
}

TEST_F(ProfilesTest, AFailedWriteLeavesTheOriginalAndNoTemporaryFile) {
  // The text is 207 bytes long, well over the 64-byte file size limit set below, so writing it out
  // again must fail partway.
  const std::string original = "[S]\nk=" + std::string(200, 'x') + "\n";
  Put("windows/big.ini", original);
  rlimit previous {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit small = previous;
  // Only the soft limit is lowered, because an unprivileged process could not raise the hard limit
  // again.
  small.rlim_cur = 64;
  // By default this signal ends the process; with it ignored, the write fails with an error
  // instead.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  win::BOOL written = Ini->WriteProfileValue("big.ini", "S", "k2", "y");
  // Saved at once, before the calls that restore the limit and the handler.
  win::DWORD error = win::GetLastError();
  // Restored before any expectation runs, so the rest of the test and later tests can write
  // normally.
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(error, win::ERROR_DISK_FULL);
  EXPECT_EQ(Get("windows/big.ini"), original);
  // A temporary file left behind would appear as a second entry.
  EXPECT_EQ(DirectoryEntries("windows"), std::vector<std::string>{"big.ini"});

  // The same write succeeds once the limit is lifted, so the failure left nothing in its way.
  EXPECT_TRUE(Ini->WriteProfileValue("big.ini", "S", "k2", "y"));
  EXPECT_EQ(DirectoryEntries("windows"), std::vector<std::string>{"big.ini"});
}

TEST_F(ProfilesTest, RejectsNamesAndValuesThatWouldMakeLines) {
  Put("windows/x.ini", "[S]\n");
  // A line break in a value, key or section name would add lines of its own, such as the [Other]
  // header in the first row. A key of blanks is empty once trimmed, and a key without a section
  // has no place to go.
  const std::tuple<std::optional<std::string>, std::optional<std::string>, std::optional<std::string>> cases[] = {
      {"S", "k", "a\r\n[Other]\r\nb=c"},
      {"S", "k\n", "v"},
      {"S\r", std::nullopt, std::nullopt},
      {"S", "  ", "v"},
      {std::nullopt, "k", "v"},
  };
  for (const auto& [section, key, value] : cases) {
    win::SetLastError(0);
    EXPECT_FALSE(Ini->WriteProfileValue("x.ini", section, key, value));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(Get("windows/x.ini"), "[S]\n");
  // With all three absent there is nothing to write, and the call succeeds.
  EXPECT_TRUE(Ini->WriteProfileValue("x.ini", std::nullopt, std::nullopt, std::nullopt));
}

TEST_F(ProfilesTest, KeepsTheEncodingOfUnicodeFiles) {
  // UTF-8 with a byte order mark; "日本" has no place in code page 1252 and must survive untouched.
  const std::string utf8 = "\xEF\xBB\xBF[Caf\xC3\xA9]\r\nname=Jos\xC3\xA9\r\n; \xE6\x97\xA5\xE6\x9C\xAC\r\n";
  Put("windows/utf8.ini", utf8);
  // Callers get names in the code page: the two bytes C3 A9 in the file come back as the single
  // byte E9.
  EXPECT_EQ(Ini->GetProfileSectionNames("utf8.ini"), std::vector<std::string>{"Caf\xE9"});
  EXPECT_EQ(Ini->GetProfileValue("utf8.ini", "CAF\xC9", "name"), "Jos\xE9");
  // The new value takes the opposite way, with FC stored as C3 BC, and the line goes before the
  // closing comment. Passing the whole file through the code page would destroy that comment.
  EXPECT_TRUE(Ini->WriteProfileValue("utf8.ini", "Caf\xE9", "city", "Z\xFCrich"));
  EXPECT_EQ(Get("windows/utf8.ini"),
            "\xEF\xBB\xBF[Caf\xC3\xA9]\r\nname=Jos\xC3\xA9\r\ncity=Z\xC3\xBCrich\r\n; \xE6\x97\xA5\xE6\x9C\xAC\r\n");

  // Builds little-endian UTF-16 with its byte order mark, low byte first: U+00E9 becomes E9 00.
  auto utf16 = [](const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
  };
  Put("windows/utf16.ini", utf16(u"[S]\r\nk=\u00E9\r\n;\u65E5\u672C\r\n"));
  EXPECT_EQ(Ini->GetProfileValue("utf16.ini", "s", "K"), "\xE9");
  EXPECT_TRUE(Ini->WriteProfileValue("utf16.ini", "S", "k", "\xFC"));
  // An added section header must be written in two-byte units too, or the rest of the file would
  // be misread.
  EXPECT_TRUE(Ini->WriteProfileValue("utf16.ini", "New", "k", "v"));
  EXPECT_EQ(Get("windows/utf16.ini"), utf16(u"[S]\r\nk=\u00FC\r\n;\u65E5\u672C\r\n[New]\r\nk=v\r\n"));
  // Characters that the code page lacks are not damage and must not be reported.
  EXPECT_TRUE(Messages.empty());
}

TEST_F(ProfilesTest, KeepsDoubleByteCharactersWhole) {
  // In code page 932 the trail byte of U+2010 (81 5D) is the byte of ']'.
  Profiles japanese(win::prefix::CodePage(932), "C:\\windows",
                    [this](const std::string& windowsPath) -> std::optional<std::string> {
                      return Root / windowsPath.substr(3);
                    },
                    nullptr);
  // The header has no closing bracket. A search byte by byte would take 5D for one and return the
  // name cut to "A\x81", half a character short.
  Put("dbcs.ini", "[A\x81\x5D\nk=v\n");
  EXPECT_EQ(japanese.GetProfileSectionNames("C:\\dbcs.ini"), std::vector<std::string>{"A\x81\x5D"});
  EXPECT_EQ(japanese.GetProfileValue("C:\\dbcs.ini", "a\x81\x5D", "K"), "v");
}

TEST_F(ProfilesTest, ReportsDamageReadsUpToItAndNeverWritesIt) {
  // The zero byte on the third line is the damage; the entry after it is intact but lies beyond
  // it.
  const std::string ansi = Bytes("[S]\r\nk=v\r\nbad\0line\r\nafter=1\r\n");
  // The final x lacks its second byte, so the text breaks off on the third line, after two
  // complete ones.
  const std::string oddUtf16 = Bytes("\xFF\xFE[\0S\0]\0\n\0k\0=\0v\0\n\0x");
  const std::pair<std::string, std::string> cases[] = {{ansi, "line 3"}, {oddUtf16, "line 3"}};
  for (const auto& [bytes, line] : cases) {
    // The second row puts different damage under the same file name, and it has to be reported
    // afresh.
    Messages.clear();
    Put("windows/bad.ini", bytes);
    EXPECT_EQ(Ini->GetProfileValue("bad.ini", "S", "k"), "v");
    EXPECT_EQ(Ini->GetProfileValue("bad.ini", "S", "after"), std::nullopt);
    EXPECT_EQ(Ini->GetProfileKeyNames("bad.ini", "S"), std::vector<std::string>{"k"});
    // Three reads have come before this check, and only one of them may have produced a message.
    ASSERT_EQ(Messages.size(), 1u) << "reported once, however often it is read";
    EXPECT_NE(Messages[0].find("C:\\windows\\bad.ini"), std::string::npos) << Messages[0];
    EXPECT_NE(Messages[0].find(line), std::string::npos) << Messages[0];

    win::SetLastError(0);
    // Refused although [S] and k come before the damage: the content beyond it can't be read, so
    // the file must not be rewritten.
    EXPECT_FALSE(Ini->WriteProfileValue("bad.ini", "S", "k", "w"));
    EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_CORRUPT);
    EXPECT_FALSE(Ini->WriteProfileValue("bad.ini", "S", std::nullopt, std::nullopt));
    EXPECT_EQ(Get("windows/bad.ini"), bytes);
  }
}

}  // namespace
