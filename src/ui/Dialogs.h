// The system's message box, folder browser and open-file dialog, shown by
// the installed widgetset. While one is open the other windows of the
// program are disabled, and the window that was active before is activated
// again afterwards.
#pragma once

#include <string>

#include "ui/Widgetset.h"
#include "win/Constants.h"

namespace ui {

using win::MB_OK;
using win::MB_OKCANCEL;
using win::MB_ABORTRETRYIGNORE;
using win::MB_YESNOCANCEL;
using win::MB_YESNO;
using win::MB_RETRYCANCEL;
using win::MB_TYPEMASK;
using win::MB_ICONSTOP;
using win::MB_ICONERROR;
using win::MB_ICONQUESTION;
using win::MB_ICONEXCLAMATION;
using win::MB_ICONWARNING;
using win::MB_ICONINFORMATION;
using win::MB_ICONMASK;
using win::MB_DEFBUTTON1;
using win::MB_DEFBUTTON2;
using win::MB_DEFBUTTON3;
using win::MB_DEFMASK;
using win::MB_SETFOREGROUND;
using win::IDOK;
using win::IDCANCEL;
using win::IDABORT;
using win::IDRETRY;
using win::IDIGNORE;
using win::IDYES;
using win::IDNO;

constexpr UINT MB_CANCELTRYCONTINUE = 0x6;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_DEFBUTTON4 = 0x300;
constexpr UINT MB_APPLMODAL = 0x0;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_TOPMOST = 0x40000;
constexpr UINT MB_RIGHT = 0x80000;
constexpr UINT MB_RTLREADING = 0x100000;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// GetOpenFileName flags
constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

// The button IDs of an MB_ button set, in order, and the default one
// (MB_DEFBUTTONn counted within the set; the first when out of range).
std::vector<int> MessageBoxButtons(UINT flags);
int MessageBoxDefaultButton(UINT flags);

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags);
// directory: the initial folder in, the chosen one out.
bool BrowseForFolder(HWND owner, const std::string& prompt, std::string& directory);
// fileName in the request is the initial name; the chosen file comes back in fileName.
bool GetOpenFileName(const OpenFileNameRequest& request, std::string& fileName);

}  // namespace ui
