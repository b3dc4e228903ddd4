/*
 * Makes a Wine prefix the process's host for one operation and puts the former host back at the
 * end. OpenPrefix has to come first, because Confirm needs the converter it creates. It is meant
 * for one call per session: a second one would overwrite Previous, and the former host would be
 * lost.
 */
#include "RegSession.h"

#include <ostream>
#include <stdexcept>

#include "RegError.h"
#include "win/Api.h"
#include "win/SysErrorMessage.h"
#include "win/prefix/PrefixHost.h"

namespace cvprefix {

RegSession::~RegSession() {
  // Opened is set only after the swap, so if opening the prefix threw, the host in place is left
  // alone.
  if (Opened) win::InstallHost(std::move(Previous));
}

void RegSession::OpenPrefix(bool createIfMissing) {
  win::prefix::PrefixHostOptions options;
  options.ThirtyTwoBitProcess = false;
  options.CreateIfMissing = createIfMissing;
  Previous = win::InstallHost(win::prefix::OpenPrefixHost(win::prefix::DefaultPrefixLayout(), options));
  Opened = true;
  Converter.emplace(win::GetACP());
}

bool RegSession::Confirm(const std::string& question) {
  switch (Io.Ask(Converter->ToUtf8(question))) {
    case Answer::Yes: return true;
    case Answer::No: Io.Out << "reg: The registry operation was cancelled\n"; return false;
    case Answer::None: break;
  }
  throw ERegError("The registry operation was cancelled: no answer on standard input (/f does not ask)");
}

void RegSession::Save() {
  win::LONG result = win::RegFlushKey(win::HKEY_LOCAL_MACHINE);
  if (result == static_cast<win::LONG>(win::ERROR_SUCCESS)) return;
  win::DWORD code = static_cast<win::DWORD>(result);
  throw std::runtime_error("The registry could not be saved: " + win::SysErrorMessage(code) + " (error " +
                           std::to_string(code) + ")");
}

}  // namespace cvprefix
