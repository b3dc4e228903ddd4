// Messages with the package's placeholders filled in, and the size formats.
#include "wizard/texts/WizardTexts.h"

#include <vector>

#include "package/Messages.h"
#include "package/SetupData.h"
#include "pascal/FormatText.h"
#include "startup/RunState.h"
#include "sysops/PathHelpers.h"

namespace wizard {

namespace {

// Whole numbers far beyond any disk; a double holds them exactly up to 2^53.
std::string WithSeparators(double value, int decimals) {
  const std::vector<pascal::FormatArgument> arguments = {value};
  return pascal::Format(decimals == 0 ? "%.0n" : "%.1n", arguments);
}

std::uint64_t DivideRoundingUp(std::uint64_t value, std::uint64_t divisor) {
  return value / divisor + (value % divisor != 0 ? 1 : 0);
}

}  // namespace

std::string SizeInKB(std::uint64_t bytes) {
  return WithSeparators(static_cast<double>(DivideRoundingUp(bytes, 1024)), 0);
}

std::string SizeInMB(std::uint64_t bytes) {
  // Whole megabytes apart from the rest, so that ten times the size cannot overflow.
  const std::uint64_t tenths = bytes / 1048576 * 10 + DivideRoundingUp(bytes % 1048576 * 10, 1048576);
  return WithSeparators(static_cast<double>(tenths) / 10, 1);
}

std::string FmtSetupMessage(package::TMessageId id, std::uint64_t size) {
  std::string text = package::MessageTable[id];
  sysops::StringChange(text, "[name]", package::SetupHeader.AppName);
  sysops::StringChange(text, "[name/ver]", package::SetupHeader.AppNameWithVersion);
  sysops::StringChange(text, "[kb]", SizeInKB(size));
  sysops::StringChange(text, "[mb]", SizeInMB(size));
  return text;
}

std::string FmtSetupMessage(package::TMessageId id) { return FmtSetupMessage(id, startup::BaseSpaceNeeded); }

}  // namespace wizard
