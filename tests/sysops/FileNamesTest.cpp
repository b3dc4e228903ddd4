/*
 * Checks how file names are split into path, name, extension and drive, purely as text: none of
 * the named files is created.
 */
#include "sysops/FileNames.h"

#include <gtest/gtest.h>

#include "support/TempPrefix.h"

namespace {

// The scans step by characters of the ANSI code page, which the host knows.
TEST(FileNamesTest, PartsOfWindowsFileNames) {
  cvtest::TempPrefix prefix;
  struct Case {
    const char* Name;
    const char* Path;
    const char* FileName;
    const char* Ext;
    const char* Drive;
  };
  // Path and file name joined give back the whole name in each case. The extension starts at the
  // last dot of the last part, so "C:\dir.d\file" has none, and a server without a share has no
  // drive.
  for (const Case& c : {Case{"C:\\dir\\file.txt", "C:\\dir\\", "file.txt", ".txt", "C:"},
                        Case{"C:file", "C:", "file", "", "C:"}, Case{"file.tar.gz", "", "file.tar.gz", ".gz", ""},
                        Case{"C:\\dir.d\\file", "C:\\dir.d\\", "file", "", "C:"},
                        Case{"\\\\server\\share\\x\\y.dll", "\\\\server\\share\\x\\", "y.dll", ".dll", "\\\\server\\share"},
                        Case{"\\\\server", "\\\\", "server", "", ""}, Case{"", "", "", "", ""}}) {
    EXPECT_EQ(sysops::ExtractFilePath(c.Name), c.Path) << c.Name;
    EXPECT_EQ(sysops::ExtractFileName(c.Name), c.FileName) << c.Name;
    EXPECT_EQ(sysops::ExtractFileExt(c.Name), c.Ext) << c.Name;
    EXPECT_EQ(sysops::ExtractFileDrive(c.Name), c.Drive) << c.Name;
  }
}

}  // namespace
