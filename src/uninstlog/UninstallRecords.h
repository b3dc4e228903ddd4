// The record types of the uninstall log and their flags. The values are
// stored in uninstall data files, which the separate uninstaller reads.
#pragma once

#include <cstdint>

namespace uninstlog {

enum TUninstallRecordType : std::uint16_t {
  utUserDefined = 0x01,
  utInstallBegin = 0x10,
  utInstallEnd = 0x11,
  utRunProgram = 0x80,
  utRemoveDirOrFiles = 0x81,
  utRemoveFile = 0x82,
  utReserved131 = 0x83,
  utIniRemoveEntry = 0x84,
  utIniRemoveSection = 0x85,
  utRegRemoveKeyTree = 0x86,
  utRegEmptyValue = 0x87,
  utRegRemoveKeyIfEmpty = 0x88,
  utRegRemoveValue = 0x89,
  utSharedCountDecrement = 0x8A,
  utFileAssocRefresh = 0x8B,
  utAppMutex = 0x8C,
  // A run record that full uninstall has already handled; never stored.
  utRunProgramDone = 0xFFF0,
};

// Header flags of the data file.
constexpr std::uint8_t ufInstalledByAdmin = 0x01;
constexpr std::uint8_t ufStyle1 = 0x04;
constexpr std::uint8_t ufRestartAfterUninstall = 0x08;

// utRemoveFile
constexpr std::uint32_t rfExistedBefore = 0x001;
constexpr std::uint32_t rfKeepOnRollback = 0x002;
constexpr std::uint32_t rfFont = 0x004;
constexpr std::uint32_t rfCountAsShared = 0x008;
constexpr std::uint32_t rfRegServer = 0x010;
constexpr std::uint32_t rfNotifyShell = 0x020;
constexpr std::uint32_t rfRegTypeLib = 0x040;
constexpr std::uint32_t rfDeleteAtRestart = 0x080;
constexpr std::uint32_t rfClearReadOnly = 0x100;

// utRemoveDirOrFiles
constexpr std::uint32_t rdUninstallDelete = 0x01;
constexpr std::uint32_t rdIsDir = 0x02;
constexpr std::uint32_t rdDeleteFiles = 0x04;
constexpr std::uint32_t rdDeleteSubdirs = 0x08;
constexpr std::uint32_t rdNotifyShell = 0x10;

// utIniRemoveSection
constexpr std::uint32_t isWhenEmpty = 0x01;

// utRunProgram
constexpr std::uint32_t rpDontWait = 0x01;
constexpr std::uint32_t rpWaitUntilIdle = 0x02;
constexpr std::uint32_t rpShellExec = 0x04;
constexpr std::uint32_t rpShowMinimized = 0x08;
constexpr std::uint32_t rpShowMaximized = 0x10;
constexpr std::uint32_t rpSkipIfMissing = 0x20;
constexpr std::uint32_t rpHidden = 0x40;

}  // namespace uninstlog
