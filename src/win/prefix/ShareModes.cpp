/*
 * Reduces the access and share bits of an open to a few flags, then compares two opens by them.
 * SharingAllows expects both sides as AccessOf builds them.
 */
#include "win/prefix/ShareModes.h"

#include "win/Constants.h"

namespace win::prefix {

FileAccess AccessOf(DWORD desiredAccess, DWORD shareMode) {
  FileAccess access;
  access.Read = desiredAccess & (GENERIC_READ | GENERIC_EXECUTE | GENERIC_ALL | FILE_READ_DATA | FILE_EXECUTE);
  access.Write = desiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
  access.Delete = desiredAccess & (DELETE | GENERIC_ALL);
  access.ShareMode = shareMode & (FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  return access;
}

bool SharingAllows(const FileAccess& existing, const FileAccess& requested) {
  if (!existing.HasDataAccess() || !requested.HasDataAccess()) return true;
  auto allows = [](const FileAccess& holder, const FileAccess& asker) {
    return (!asker.Read || (holder.ShareMode & FILE_SHARE_READ)) &&
           (!asker.Write || (holder.ShareMode & FILE_SHARE_WRITE)) &&
           (!asker.Delete || (holder.ShareMode & FILE_SHARE_DELETE));
  };
  // Both directions must pass: a reader sharing only FILE_SHARE_READ refuses a later writer, even
  // one that shares everything.
  return allows(existing, requested) && allows(requested, existing);
}

bool MayWriteAttributes(DWORD desiredAccess) {
  // FILE_APPEND_DATA alone is not enough here, though AccessOf counts it as write access.
  return desiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_WRITE_ATTRIBUTES);
}

}  // namespace win::prefix
