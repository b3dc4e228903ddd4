// What a reg operation works with: the console, and the prefix of WINEPREFIX
// (or ~/.wine) opened as the process's host, as a 64-bit program.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "AnsiConverter.h"
#include "Console.h"
#include "win/Host.h"

namespace cvprefix {

class RegSession {
 public:
  explicit RegSession(Console& console) : Io(console) {}
  RegSession(const RegSession&) = delete;
  RegSession& operator=(const RegSession&) = delete;
  // Drops the prefix host, which saves what is left unsaved on its way out.
  ~RegSession();

  // Throws std::runtime_error with the host's text when the prefix cannot be
  // used (damaged registry, a Wine server running for it, no prefix).
  void OpenPrefix(bool createIfMissing);

  // Valid once the prefix is open.
  const AnsiConverter& Text() const { return *Converter; }

  // Writes text in the ANSI code page to standard output as UTF-8.
  void Print(const std::string& ansi) { Io.Out << Converter->ToUtf8(ansi); }

  // The question before a change (in the ANSI code page); true to go ahead.
  // A "no" prints reg's cancel message, exit code 0 as in Wine's reg; no
  // answer at all throws ERegError.
  bool Confirm(const std::string& question);

  // Saves the registry; throws std::runtime_error when that fails, so that
  // success is never reported for changes that were not saved.
  void Save();

  Console& Io;

 private:
  std::unique_ptr<win::Host> Previous;
  bool Opened = false;
  std::optional<AnsiConverter> Converter;
};

}  // namespace cvprefix
