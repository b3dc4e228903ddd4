// Registering an installed font. NOTE: Windows broadcasts WM_FONTCHANGE
// after loading one; on a prefix no other program's windows are there to
// tell (Wine reads its fonts when a session starts), so nothing is sent.
#include "install/EntryErrorBox.h"
#include "install/Files.h"
#include "package/Messages.h"
#include "sysops/Fonts.h"
#include "sysops/Rights.h"
#include "win/Api.h"

namespace install {

void InstallFontFile(const std::string& fontFileRef, const std::string& fontName, bool loadFontNow) {
  if (sysops::UsingWinNT()) {
    win::WriteProfileString("Fonts", fontName.c_str(), fontFileRef.c_str());
  } else {
    win::HKEY key = 0;
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, sysops::Win9xFontsKey, 0, win::KEY_SET_VALUE, &key) ==
        static_cast<win::LONG>(win::ERROR_SUCCESS)) {
      win::RegSetValueEx(key, fontName, 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(fontFileRef.c_str()),
                         static_cast<win::DWORD>(fontFileRef.size() + 1));
      win::RegCloseKey(key);
    }
  }
  if (!loadFontNow) return;
  for (;;) {
    win::SetLastError(0);
    if (win::AddFontResource(fontFileRef) != 0) return;
    const std::string text = package::FmtMsg(package::TMessageId::FunctionFailedWithCode,
                                             {"AddFontResource", std::to_string(win::GetLastError())});
    if (!AbortRetryIgnoreBox(text, package::TMessageId::EntryAbortRetryIgnore)) return;
  }
}

}  // namespace install
