// Installing the file entries: for each entry whether its target is written
// at all (existence, versions, time stamps, the user's answers), writing it
// through a temporary file beside the target, replacing the old file now or
// at the next restart, fonts, shared counts, the queue of registrations, and
// the uninstall records. Also the extraction of one packaged file into the
// temporary directory for the package's script.
#pragma once

#include <cstdint>
#include <string>

#include "install/FilesLocationCache.h"
#include "install/InstallRun.h"
#include "package/EntryRecords.h"

namespace install {

// Every file entry that applies to this installation, in setup-data order.
// When the package asks for an uninstaller but carries none, the engine's own
// program file is installed as {uninstallexe} after them (Files.cpp says why).
void InstallAllFiles(TInstallRun& run);

// One target file. sourceFile: empty for a packaged file, else the external
// file to copy. destFileOverride: the target of an external wildcard match,
// else empty. sourceSize: the external file's size, 0 for a packaged file.
// Errors are offered for retry (Abort raises win::EAbort); the file is
// skipped when the user chooses Ignore.
void InstallOneFile(TInstallRun& run, const package::TFileEntry& entry, const std::string& sourceFile,
                    const std::string& destFileOverride, std::uint64_t sourceSize, TLocationCache& locationCache);

// Registers the font file with the system's font table and, with
// loadFontNow, loads it (offering Retry when that fails). fontFileRef: the
// bare file name for a file of the Fonts folder, else the full path.
void InstallFontFile(const std::string& fontFileRef, const std::string& fontName, bool loadFontNow);

// Extracts the first packaged file whose target's file name is name (any
// case) into {tmp}; no entry conditions apply. False, with no message and
// nothing left behind, when there is no such file or anything fails.
bool ExtractTemporaryFile(const std::string& name);

}  // namespace install
