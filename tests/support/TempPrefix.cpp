/*
 * Opens a prefix host on a temporary directory and swaps it in as the current host, keeping the
 * previous one for the destructor.
 */
#include "support/TempPrefix.h"

#include "win/prefix/PrefixHost.h"

namespace cvtest {

namespace {

std::unique_ptr<win::Host> OpenHost(const std::string& directory, const TempPrefixOptions& options) {
  win::prefix::PrefixHostOptions hostOptions;
  hostOptions.ThirtyTwoBitProcess = options.ThirtyTwoBitProcess;
  hostOptions.CommandLine = options.CommandLine;
  return win::prefix::OpenPrefixHost(win::prefix::PrefixLayout{directory, "tester"}, hostOptions);
}

}  // namespace

// Each initializer uses members declared before it, so the declaration order matters.
TempPrefix::TempPrefix(TempPrefixOptions options)
    : Directory_(Root / "prefix"), Options(std::move(options)), Previous(win::InstallHost(OpenHost(Directory_, Options))) {}

TempPrefix::~TempPrefix() { win::InstallHost(std::move(Previous)); }

void TempPrefix::Reopen() {
  // Drops the old host before the new one opens the same directory.
  win::InstallHost(nullptr);
  win::InstallHost(OpenHost(Directory_, Options));
}

}  // namespace cvtest
