// The setup header: the package-wide settings that the package author chose,
// stored first in the setup data. A plain record; RecordFields.h says how it
// is stored.
#pragma once

#include <cstdint>
#include <string>

#include "package/OptionSet.h"
#include "package/VersionRequirement.h"
#include "win/Types.h"

namespace package {

enum TSetupInstallMode : std::uint8_t { imNormal = 0, imSilent = 1, imVerySilent = 2 };

enum TSetupLogAppendMode : std::uint8_t {
  laAppend = 0,     // append to this application's existing uninstall log
  laNewLog = 1,     // always start a new log
  laOverwrite = 2,  // overwrite the existing log
};

enum TSetupExistingDirWarning : std::uint8_t { ewAuto = 0, ewNo = 1, ewYes = 2 };

enum TSetupRequiredRights : std::uint8_t { rrNone = 0, rrPowerUser = 1, rrAdmin = 2 };

enum TSetupLanguageDialogMode : std::uint8_t { ldYes = 0, ldNo = 1, ldAuto = 2 };

enum TSetupLanguageDetection : std::uint8_t { lnUILanguage = 0, lnLocale = 1, lnNone = 2 };

// Element 0 is stored but has no effect, so it has no name.
enum TSetupHeaderOption : std::uint8_t {
  shMakeUninstaller = 1,
  shCreateAppFolder = 2,
  shSkipDirPage = 3,
  shSkipGroupPage = 4,
  shOfferNoGroup = 5,
  shRestartAlways = 6,
  shGroupPerUser = 7,
  shShowBackground = 8,
  shBackgroundCaption = 9,
  shBackgroundSizeable = 10,
  shBackgroundMaximized = 11,
  shWarnMissingDir = 12,
  shNoAppendDefaultDir = 13,
  shPassword = 14,
  shAcceptRootDir = 15,
  shSkipFinishedPage = 16,
  shRefreshAssociations = 17,
  shWriteUninstallKey = 18,
  shReusePrevDir = 19,
  shGradientLeftToRight = 20,
  shReusePrevGroup = 21,
  shRenameLogApp = 22,
  shReusePrevType = 23,
  shNoReadySummary = 24,
  shComponentsListAlways = 25,
  shComponentsListFlat = 26,
  shComponentSizesShown = 27,
  shReusePrevTasks = 28,
  shSkipReadyPage = 29,
  shReadyShowsDir = 30,
  shReadyShowsGroup = 31,
  shBzip2Data = 32,
  shAcceptNetworkPath = 33,
  shAskUserInfo = 34,
  shReusePrevUserInfo = 35,
  shRestartAfterUninstall = 36,
  shRunMayNeedRestart = 37,
  shTaskTreeLines = 38,
  shCancelWhileInstalling = 39,
};

using TSetupHeaderOptions = TOptionSet<TSetupHeaderOption, 40>;

// The lead bytes of double-byte characters in the package's code page.
using TLeadByteSet = TOptionSet<win::BYTE, 256>;

struct TSetupHeader {
  std::string AppName;
  std::string AppNameWithVersion;
  std::string AppId;
  std::string AppCopyright;
  std::string AppPublisher;
  std::string PublisherLink;
  std::string SupportLink;
  std::string UpdatesLink;
  std::string AppVersion;
  std::string DefaultAppDir;
  std::string DefaultGroup;
  std::string SliceBaseName;
  std::string LicenseText;
  std::string InfoBeforeText;
  std::string InfoAfterText;
  std::string UninstallDir;
  std::string UninstallDisplayName;
  std::string UninstallDisplayIcon;
  std::string RunningMutexes;
  std::string DefaultUserName;
  std::string DefaultUserOrg;
  std::string Reserved;  // kept as read; nothing uses it
  std::string CompiledScript;  // empty: the package has no script
  TLeadByteSet LeadBytes;
  std::int32_t NumLanguageEntries = 0;
  std::int32_t NumTypeEntries = 0;
  std::int32_t NumComponentEntries = 0;
  std::int32_t NumTaskEntries = 0;
  std::int32_t NumDirEntries = 0;
  std::int32_t NumFileEntries = 0;
  std::int32_t NumFileLocationEntries = 0;
  std::int32_t NumIconEntries = 0;
  std::int32_t NumIniEntries = 0;
  std::int32_t NumRegistryEntries = 0;
  std::int32_t NumInstallDeleteEntries = 0;
  std::int32_t NumUninstallDeleteEntries = 0;
  std::int32_t NumRunEntries = 0;
  std::int32_t NumUninstallRunEntries = 0;
  TVersionRequirement MinVersion;
  TVersionRequirement OnlyBelowVersion;
  std::uint32_t BackColorStart = 0;
  std::uint32_t BackColorEnd = 0;
  std::uint32_t WizardImageColor = 0;
  std::uint32_t SmallImageColor = 0;
  std::uint32_t PasswordHash = 0;  // CRC-32 of the setup password
  std::uint64_t ExtraSpace = 0;
  std::int32_t DiskSliceCount = 0;
  TSetupInstallMode InstallMode = imNormal;
  TSetupLogAppendMode LogAppendMode = laAppend;
  std::uint8_t UninstallerStyle = 0;  // 1 is passed on to the uninstall log as a flag
  TSetupExistingDirWarning ExistingDirWarning = ewAuto;
  TSetupRequiredRights RequiredRights = rrNone;
  TSetupLanguageDialogMode LanguageDialogMode = ldYes;
  TSetupLanguageDetection LanguageDetection = lnUILanguage;
  TSetupHeaderOptions Options;

  friend bool operator==(const TSetupHeader&, const TSetupHeader&) = default;
};

}  // namespace package
