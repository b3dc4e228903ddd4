// What one package consists of, before it is written: the setup header, the
// entry lists, the languages with their messages, the wizard images, where the
// data of each file comes from, and how the output is laid out. The manifest
// loader makes it from a TOML file; tests fill it in directly. The package
// writer takes it as it stands.
//
// Every string is already in its stored form: ANSI text in the package's code
// page, constants and conditions unexpanded. Every host path is absolute.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "package/Messages.h"
#include "package/SetupRecords.h"

namespace packbuild {

struct TLanguageDefinition {
  // Every field but Data, which the writer makes from Messages
  // (MakeMessagesFile). LicenseText, InfoBeforeText and InfoAfterText hold
  // the texts themselves; empty falls back to the header's.
  package::TLanguageEntry Entry;
  // The 194 texts, overrides applied, in the language's ANSI code page.
  package::TMessageTable Messages;
};

struct TFileDefinition {
  // As stored, except LocationIndex: the writer sets it for a file with a
  // Source (the entry's SourcePath then stays empty) and leaves it -1 for an
  // external file (SourcePath then names it on the target machine). For a
  // file in the package DestName is the full target name.
  package::TFileEntry Entry;
  // The host file whose bytes, time stamp and version go into the package;
  // empty for an external file.
  std::filesystem::path Source;
  // Files with the same non-empty name share one chunk, in list order; a file
  // with an empty name gets a chunk of its own.
  std::string Chunk;
};

enum class TFileCompression { Zlib, Bzip2 };

enum class TOutputLayout {
  SingleFile,  // one package file: setup data, then the file data behind it
  Slices,      // SETUP.0 with the setup data, the file data in slice files
};

struct TOutputDefinition {
  TOutputLayout Layout = TOutputLayout::SingleFile;
  // Slices only: the largest slice file in bytes, its 12-byte header included;
  // 0 for the largest the installer can read (2 GB).
  std::uint64_t MaxSliceSize = 0;
  // Slices only: slice files per disk (the header's DiskSliceCount), at least 1.
  std::int32_t SlicesPerDisk = 1;
  // Slices only: SETUP.0 and the slices of disk 1 go into DISK1/, those of disk d into DISKd/.
  bool DiskFolders = false;
};

// The loader of "Loader = true" and "cvpack --loader": cvload, found on PATH.
inline constexpr const char* DefaultLoader = "/usr/bin/env cvload";

struct TPackageDefinition {
  // The Num*Entries counts, DiskSliceCount and the option shBzip2Data are
  // set by the writer from the lists, Output and Compression; the rest is
  // stored as given (SliceBaseName included).
  package::TSetupHeader Header;

  std::vector<TLanguageDefinition> Languages;
  std::vector<package::TTypeEntry> Types;
  std::vector<package::TComponentEntry> Components;
  std::vector<package::TTaskEntry> Tasks;
  std::vector<package::TDirEntry> Dirs;
  std::vector<TFileDefinition> Files;
  std::vector<package::TIconEntry> Icons;
  std::vector<package::TIniEntry> IniEntries;
  std::vector<package::TRegistryEntry> RegistryEntries;
  std::vector<package::TDeleteEntry> InstallDeleteEntries;
  std::vector<package::TDeleteEntry> UninstallDeleteEntries;
  std::vector<package::TRunEntry> RunEntries;
  std::vector<package::TRunEntry> UninstallRunEntries;

  // Bitmap file images (BMP), stored as they are.
  std::string WizardImage;
  std::string WizardSmallImage;

  TFileCompression Compression = TFileCompression::Zlib;
  // zlib 0 to 9; bzip2 1 to 9 (the block size in units of 100 KB).
  int CompressionLevel = 9;

  TOutputDefinition Output;
  // A single package file only: the loader named in a first line "#!" +
  // Loader, which makes the file a program that runs itself through the
  // loader; empty: no such line.
  std::string Loader;

  // The directory the manifest's relative paths were resolved against (the
  // manifest's own); empty for a definition made in code.
  std::filesystem::path BaseDir;
};

}  // namespace packbuild
