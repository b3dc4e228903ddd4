// DOS attributes on the host, stored as Wine stores them: read-only is the
// absence of every write permission bit; hidden and system live in the
// extended attribute user.DOSATTRIB as text "0x%x"; archive is not stored and
// shows on every file; names starting with a dot are hidden.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "win/Types.h"

namespace win::prefix {

constexpr const char* DosAttributeName = "user.DOSATTRIB";

// The hidden and system bits of a user.DOSATTRIB value; nothing for a value
// that is not "0x" + hex digits (a trailing NUL is allowed), as Wine reads it.
DWORD ParseDosAttrib(std::string_view value);
std::string FormatDosAttrib(DWORD hiddenAndSystem);

// The attributes Windows reports for a host entry; st from stat (or lstat for
// a dangling link), name = the host name of the entry.
DWORD DosAttributesOf(const std::string& hostPath, const struct stat& st, std::string_view name);

// Whether Windows sees the entry as read-only.
inline bool IsReadOnlyMode(mode_t mode) { return (mode & 0222) == 0; }

// Applies READONLY, HIDDEN and SYSTEM to a host entry. ERROR_SUCCESS, or the
// error; hidden/system that cannot be stored (no extended attributes on the
// host file system) fail with ERROR_NOT_SUPPORTED rather than being lost.
DWORD WriteDosAttributes(const std::string& hostPath, DWORD attributes, mode_t umaskBits);

// The process's umask, read without changing it.
mode_t CurrentUmask();

}  // namespace win::prefix
