// NOTE: Windows broadcasts WM_FONTCHANGE after unloading a font; there are
// no windows of other programs to tell on this system layer (Wine reads its
// fonts when a session starts), so nothing is sent.
#include "sysops/Fonts.h"

#include "sysops/Rights.h"
#include "win/Api.h"

namespace sysops {

void UnregisterFont(const std::string& fontName, const std::string& fontFilename) {
  if (!UsingWinNT()) {
    win::HKEY key = 0;
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, Win9xFontsKey, 0, win::KEY_SET_VALUE, &key) ==
        static_cast<win::LONG>(win::ERROR_SUCCESS)) {
      win::RegDeleteValue(key, fontName);
      win::RegCloseKey(key);
    }
  } else {
    win::WriteProfileString("Fonts", fontName.c_str(), nullptr);
  }
  win::RemoveFontResource(fontFilename);
}

}  // namespace sysops
