// Windows of other processes over local sockets: the window transport of the
// prefix backend (win/WindowTransport.h).
//
// A window is a listening AF_UNIX stream socket named after its handle in
// the user's window directory: $XDG_RUNTIME_DIR/cvsetup-windows-<uid>/<handle>,
// or /tmp/cvsetup-windows-<uid>/<handle> without a runtime directory. The
// directory is made with mode 0700 and used only while it is a real
// directory (not a link) that the user owns and nobody else may enter; the
// socket gets mode 0600. Handles are random numbers from 0x40000000 to
// 0x7FFFFFFF, clear of the user interface's own, so that a handle passed on
// a command line names its socket and nothing else.
//
// One connection carries one message (WindowFrames.h): the sender writes
// the request and ends its side; for a sent message the window answers with
// the reply. Both ends ask the kernel who the other is (SO_PEERCRED) and
// talk only to the same user. The window side reads a request within a few
// seconds or drops it, and drops anything that is not exactly one request,
// so a stray connection can neither stall nor confuse its owner.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "win/WindowTransport.h"

namespace win::prefix {

struct SocketWindowOptions {
  // Where the window sockets live; empty: UserWindowDirectory().
  std::string Directory;
  // The user at the other end of every connection; empty: this process's
  // own (its effective user). Tests name another to see the refusal.
  std::optional<uid_t> PeerUser;
};

// The user's window directory, as above (not made here).
std::string UserWindowDirectory();

std::unique_ptr<TWindowTransport> CreateSocketWindowTransport(SocketWindowOptions options = {});

}  // namespace win::prefix
