// The numbers of the 194 messages of a messages file, named by the role each
// plays. One list, expanded into the enum and the name table, so a number and
// its name cannot drift apart. ReservedN numbers are stored in every messages
// file but shown nowhere by the engine. The names are also the keys of the
// message source files under resources/messages/: never rename one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// X(Number, Name), in number order without gaps.
#define CV_MESSAGES(X)                      \
  X(0, AboutSetupMenuItem)                  \
  X(1, Reserved1)                           \
  X(2, AboutSetupNote)                      \
  X(3, AboutSetupTitle)                     \
  X(4, AdminPrivilegesRequired)             \
  X(5, DirNameInvalidChars)                 \
  X(6, GroupNameInvalidChars)               \
  X(7, BevelLabel)                          \
  X(8, ButtonBack)                          \
  X(9, ButtonBrowse)                        \
  X(10, ButtonCancel)                       \
  X(11, ButtonFinish)                       \
  X(12, ButtonInstall)                      \
  X(13, ButtonNext)                         \
  X(14, Reserved14)                         \
  X(15, Reserved15)                         \
  X(16, ButtonOK)                           \
  X(17, Reserved17)                         \
  X(18, Reserved18)                         \
  X(19, PreparingErrorNote)                 \
  X(20, InsertDiskCaption)                  \
  X(21, ClickFinish)                        \
  X(22, ClickNext)                          \
  X(23, CompactTypeDescription)             \
  X(24, ComponentSizeKB)                    \
  X(25, ComponentSizeMB)                    \
  X(26, ComponentsDiskSpace)                \
  X(27, Reserved27)                         \
  X(28, Reserved28)                         \
  X(29, ConfirmCaption)                     \
  X(30, Reserved30)                         \
  X(31, CustomTypeDescription)              \
  X(32, CreateDirQuestion)                  \
  X(33, CreateDirCaption)                   \
  X(34, DirExistsQuestion)                  \
  X(35, DirExistsCaption)                   \
  X(36, DirDiskSpace)                       \
  X(37, DiskSpaceWarning)                   \
  X(38, DiskSpaceWarningCaption)            \
  X(39, EntryAbortRetryIgnore)              \
  X(40, OperationClearReadOnly)             \
  X(41, OperationWriteData)                 \
  X(42, CreateDirFailed)                    \
  X(43, OperationCreateTempFile)            \
  X(44, RunEntryStartFailed)                \
  X(45, FunctionFailedWithCode)             \
  X(46, Reserved46)                         \
  X(47, FunctionFailed)                     \
  X(48, IniEntryFailed)                     \
  X(49, InternalError)                      \
  X(50, Reserved50)                         \
  X(51, OperationExamineTarget)             \
  X(52, OperationOpenSource)                \
  X(53, RegKeyCreateFailed)                 \
  X(54, RegisterServerFailed)               \
  X(55, NoRegisterServerEntry)              \
  X(56, RegisterTypeLibFailed)              \
  X(57, RegKeyOpenFailed)                   \
  X(58, RegValueWriteFailed)                \
  X(59, OperationRenameTemp)                \
  X(60, OperationDeleteTarget)              \
  X(61, RestartFailed)                      \
  X(62, OperationRegisterReplace)           \
  X(63, ErrorCaption)                       \
  X(64, NoUniqueName)                       \
  X(65, ExistingFileNewer)                  \
  X(66, ExistingFileReadOnly)               \
  X(67, ExitSetupMessage)                   \
  X(68, ExitSetupCaption)                   \
  X(69, FileAbortRetryIgnore)               \
  X(70, RegistrationAbortRetryIgnore)       \
  X(71, FileExistsOverwrite)                \
  X(72, FileNotInDir)                       \
  X(73, FinishedHeading)                    \
  X(74, FinishedWithIcons)                  \
  X(75, FinishedWithoutIcons)               \
  X(76, FinishedRestartNeeded)              \
  X(77, SilentRestartQuestion)              \
  X(78, FullTypeDescription)                \
  X(79, IncorrectPassword)                  \
  X(80, InfoAfterClickLabel)                \
  X(81, InfoAfterDescription)               \
  X(82, InfoBeforeClickLabel)               \
  X(83, InfoBeforeDescription)              \
  X(84, InformationCaption)                 \
  X(85, InstallingDescription)              \
  X(86, InvalidDrive)                       \
  X(87, InvalidPath)                        \
  X(88, OperationFailedWithError)           \
  X(89, Reserved89)                         \
  X(90, Reserved90)                         \
  X(91, LicenseAccepted)                    \
  X(92, LicenseDescription)                 \
  X(93, LicenseLabel)                       \
  X(94, LicenseNotAccepted)                 \
  X(95, GroupNameEmpty)                     \
  X(96, NoIconsCheck)                       \
  X(97, NoIconsCheckWithTasks)              \
  X(98, RestartNo)                          \
  X(99, PlatformNotSupported)               \
  X(100, ComponentsDeselectedQuestion)      \
  X(101, ComponentsDeselectedCaption)       \
  X(102, Reserved102)                       \
  X(103, RequiresNTFamily)                  \
  X(104, PasswordEditLabel)                 \
  X(105, PasswordDescription)               \
  X(106, PasswordLabel)                     \
  X(107, InsertDiskPathLabel)               \
  X(108, PowerUserPrivilegesRequired)       \
  X(109, PreparingDescription)              \
  X(110, FilesInUse)                        \
  X(111, ReadyDescription)                  \
  X(112, ReadyLabel)                        \
  X(113, ReadyLabelNoMemo)                  \
  X(114, ReadyMemoComponents)               \
  X(115, ReadyMemoDir)                      \
  X(116, ReadyMemoGroup)                    \
  X(117, ReadyMemoTasks)                    \
  X(118, ReadyMemoType)                     \
  X(119, ReadyMemoUserInfo)                 \
  X(120, PostInstallRunItem)                \
  X(121, PostInstallOpenItem)               \
  X(122, SelectComponentsDescription)       \
  X(123, SelectComponentsLabel)             \
  X(124, SelectDirDescription)              \
  X(125, Reserved125)                       \
  X(126, InsertDiskBrowsePrompt)            \
  X(127, SelectDirLabel)                    \
  X(128, InsertDiskText)                    \
  X(129, SelectLanguageLabel)               \
  X(130, SelectLanguageCaption)             \
  X(131, SelectGroupDescription)            \
  X(132, SelectGroupLabel)                  \
  X(133, SelectTasksDescription)            \
  X(134, SelectTasksLabel)                  \
  X(135, InstallationIncomplete)            \
  X(136, ApplicationRunning)                \
  X(137, SetupTitle)                        \
  X(138, SetupFilesCorrupted)               \
  X(139, SetupFilesCorruptedOrIncompatible) \
  X(140, SetupFileMissing)                  \
  X(141, Reserved141)                       \
  X(142, MainWindowTitle)                   \
  X(143, Reserved143)                       \
  X(144, Reserved144)                       \
  X(145, Reserved145)                       \
  X(146, SourceFileMissing)                 \
  X(147, FileDataCorrupted)                 \
  X(148, StatusCreateDirs)                  \
  X(149, StatusCreateIcons)                 \
  X(150, StatusCreateIniEntries)            \
  X(151, StatusCreateRegistryEntries)       \
  X(152, StatusExtractFiles)                \
  X(153, StatusRegisterFiles)               \
  X(154, StatusRollback)                    \
  X(155, StatusSaveUninstall)               \
  X(156, StatusRunPrograms)                 \
  X(157, Reserved157)                       \
  X(158, UncPathsNotAllowed)                \
  X(159, Reserved159)                       \
  X(160, Reserved160)                       \
  X(161, Reserved161)                       \
  X(162, Reserved162)                       \
  X(163, Reserved163)                       \
  X(164, Reserved164)                       \
  X(165, Reserved165)                       \
  X(166, Reserved166)                       \
  X(167, Reserved167)                       \
  X(168, Reserved168)                       \
  X(169, UninstallRecordUnknown)            \
  X(170, Reserved170)                       \
  X(171, UserInfoDescription)               \
  X(172, UserInfoNameLabel)                 \
  X(173, UserInfoNameRequired)              \
  X(174, UserInfoOrganizationLabel)         \
  X(175, Reserved175)                       \
  X(176, WelcomeLabel1)                     \
  X(177, WelcomeLabel2)                     \
  X(178, WindowsVersionTooHigh)             \
  X(179, WindowsVersionTooLow)              \
  X(180, PageNameInfoAfter)                 \
  X(181, PageNameInfoBefore)                \
  X(182, PageNameInstalling)                \
  X(183, PageNameLicense)                   \
  X(184, PageNamePassword)                  \
  X(185, PageNamePreparing)                 \
  X(186, PageNameReady)                     \
  X(187, PageNameSelectDir)                 \
  X(188, PageNameSelectComponents)          \
  X(189, PageNameSelectProgramGroup)        \
  X(190, PageNameSelectTasks)               \
  X(191, Reserved191)                       \
  X(192, PageNameUserInfo)                  \
  X(193, RestartYes)

namespace package {

// The message list is expanded three times here: into TMessageId, whose values come from the
// Number column, into MessageNames, whose order comes from the position in the list, and into a
// compile-time check that the two agree and that MessageCount is the length of the list. Lookups
// then go both ways through the array, from number to name by index and from name to number by a
// scan that ignores ASCII case. MessageCount also sizes the text table and must equal the count
// stored in a messages file, so changing it makes files with the old count unloadable.
inline constexpr std::size_t MessageCount = 194;

// A scoped enum: a message number is never confused with a count or an
// argument, and the byte underneath is the stored number.
enum class TMessageId : std::uint8_t {
// The explicit value ties an enumerator to its Number, not to its place in the list, so X(16,
// ButtonOK) becomes ButtonOK = 16. With one byte underneath, a Number above 255 does not compile,
// and neither does a Name used twice.
#define CV_MESSAGE_ENUMERATOR(Number, Name) Name = Number,
  CV_MESSAGES(CV_MESSAGE_ENUMERATOR)
#undef CV_MESSAGE_ENUMERATOR
};

// Only the Name column is used here, turned into a string literal, so the index of a name is its
// position in the list. The views point at literals and stay valid for the whole run. An entry too
// many does not compile, but an entry too few would leave an empty view at the end; the density
// check below catches that.
inline constexpr std::array<std::string_view, MessageCount> MessageNames = {
#define CV_MESSAGE_NAME(Number, Name) #Name,
    CV_MESSAGES(CV_MESSAGE_NAME)
#undef CV_MESSAGE_NAME
};

namespace detail {

// The expansion turns the list into one statement per entry, run in order during compilation. A
// gap or a swap clears dense, while a list that merely stops early keeps dense true and ends with
// a counter that is too low, which is why both are tested at the end. With entry 193 left off,
// expected would end at 193 instead of 194 and the build would stop.
constexpr bool MessageNumbersAreDense() {
  std::size_t expected = 0;
  bool dense = true;
// Compares with the old value of expected, then moves it on by one: X(0, ...) meets 0 and leaves
// 1. Were entry 5 missing, X(6, ...) would meet 5 and make dense false. From then on the && skips
// the increment too, so expected stops counting, which does not matter because dense cannot become
// true again.
#define CV_MESSAGE_CHECK(Number, Name) dense = dense && (Number) == expected++;
  CV_MESSAGES(CV_MESSAGE_CHECK)
#undef CV_MESSAGE_CHECK
  return dense && expected == MessageCount;
}

// Folds A to Z only: 'B' (66) becomes 66 - 65 + 97 = 98, which is 'b'. Other characters, bytes
// above 127 included, come back unchanged. Unlike std::tolower, it does not depend on the C locale
// and can run in a constant expression.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // The loop bounds its index by a alone. Without this test a shorter b would be read past its
  // end, and "ButtonOK" would match a longer name that merely begins with it.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

}  // namespace detail

// MessageNames is indexed by number: a gap or a swap in the list would shift
// every name after it.
static_assert(detail::MessageNumbersAreDense(), "CV_MESSAGES must list 0 to 193 in order");

// A scoped enum does not convert to an integer by itself, so the name array and the message table
// are both indexed through this. There is no range check: the byte underneath can also hold 194 to
// 255, so code that casts a number to TMessageId has to keep it below MessageCount first.
constexpr std::size_t MessageIndex(TMessageId id) { return static_cast<std::size_t>(id); }

constexpr std::string_view MessageName(TMessageId id) { return MessageNames[MessageIndex(id)]; }

// Names are matched ignoring case, as every name of the program's own
// interfaces is.
constexpr std::optional<TMessageId> MessageIdFromName(std::string_view name) {
  // The position found is cast straight to the message number, which is right only because the
  // list is checked to be dense and in order. "buttonok" matches MessageNames[16] and gives
  // TMessageId::ButtonOK. ReservedN names are found like the others. The first match wins, so two
  // names that differ only in case would compile, but the later one could not be reached from
  // here.
  for (std::size_t i = 0; i < MessageCount; ++i)
    if (detail::EqualsIgnoringAsciiCase(MessageNames[i], name)) return static_cast<TMessageId>(i);
  // An empty name ends here too, since no entry has an empty name. Test the optional itself and
  // not the number in it: 0 is a real message, AboutSetupMenuItem.
  return std::nullopt;
}

}  // namespace package
