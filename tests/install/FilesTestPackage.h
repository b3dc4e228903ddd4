// A package for the file installation tests, made with the builder from
// files the test writes, installed as the process's setup data with the
// extractor pointing at it in the prefix (C:\pkg\setup.cvp). The English
// language is active, {app} is C:\App and {tmp} is C:\SetupTemp.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "package/EntryRecords.h"
#include "packbuild/PackageDefinition.h"
#include "support/TempDirectory.h"
#include "support/TempPrefix.h"

namespace installtest {

class TTestPackage {
 public:
  TTestPackage();
  // Closes the package file: the extractor must let go of it while the
  // prefix's host is still there.
  ~TTestPackage();
  TTestPackage(const TTestPackage&) = delete;
  TTestPackage& operator=(const TTestPackage&) = delete;

  // A file in the package with these bytes (and this modification time);
  // the reference holds until the next Add.
  package::TFileEntry& AddFile(const std::string& destName, const std::string& bytes,
                               std::optional<std::filesystem::file_time_type> time = {});
  // A file the installer copies from sourcePath on the machine.
  package::TFileEntry& AddExternal(const std::string& sourcePath, const std::string& destName);

  // Writes the package and makes it the one the engine installs.
  void Use(const cvtest::TempPrefix& prefix);

  packbuild::TPackageDefinition Definition;
  // What Use wrote: the package file is C:\pkg\setup.cvp.
  std::string HostFile;
  std::uint32_t FileDataOffset = 0;

 private:
  cvtest::TempDirectory Sources;
  int SourceCount = 0;
};

// A modification time some days from a fixed moment, for the time rules.
std::filesystem::file_time_type TestFileTime(int days);

// The smallest file AddFontResource takes for a TrueType font.
std::string TrueTypeFontBytes();

}  // namespace installtest
