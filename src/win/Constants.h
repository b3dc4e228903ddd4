// Flag and value constants of the Win32 calls in Api.h, with their Windows
// names and values.
#pragma once

#include "win/Types.h"

namespace win {

// CreateFile
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
// The share bits say what other opens of the same file may do while this handle lives; a share
// mode of 0 keeps all of them out until it is closed.
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;
// The five dispositions are plain numbers, not bits: CREATE_NEW | CREATE_ALWAYS would give 3,
// which is OPEN_EXISTING, so pass exactly one.
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

// SetFilePointer
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
// This is also the low half of a real position, such as 0x1FFFFFFFF, so a caller that gets it must
// look at the last error before taking it for a failure.
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;

// File attributes
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
// Means "no other attribute" and counts only when it stands alone; combined with another bit it is
// ignored.
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// MoveFileEx
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
// Win32 does not allow this together with MOVEFILE_COPY_ALLOWED, as a move put off to the restart
// cannot cross volumes.
constexpr DWORD MOVEFILE_DELAY_UNTIL_REBOOT = 0x4;

// VirtualAlloc
constexpr DWORD MEM_COMMIT = 0x1000;
constexpr DWORD MEM_RESERVE = 0x2000;
// Decommitting gives back the storage but keeps the address range reserved; only MEM_RELEASE frees
// the range, and it takes the base address with a size of 0.
constexpr DWORD MEM_DECOMMIT = 0x4000;
constexpr DWORD MEM_RELEASE = 0x8000;
constexpr DWORD PAGE_NOACCESS = 0x01;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;

// SetErrorMode
constexpr UINT SEM_FAILCRITICALERRORS = 0x1;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

// Predefined registry keys
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

// Registry value types
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
// Each string ends in a null and one more null ends the list, so "ab" and "c" take 2 + 1 + 1 + 1 +
// 1 = 6 bytes in an ANSI value.
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Registry access rights and options
constexpr REGSAM KEY_QUERY_VALUE = 0x1;
constexpr REGSAM KEY_SET_VALUE = 0x2;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x4;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x8;
constexpr REGSAM KEY_NOTIFY = 0x10;
constexpr REGSAM KEY_CREATE_LINK = 0x20;
constexpr REGSAM KEY_WOW64_64KEY = 0x100;
constexpr REGSAM KEY_WOW64_32KEY = 0x200;
// The standard read right 0x20000 with query 0x1, enumerate 0x8 and notify 0x10, which add up to
// 0x20019.
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
// 0xF0000 for the standard rights plus 0x3F for the six key rights from 0x1 to 0x20. The two WOW64
// bits lie outside it, so a caller that wants a certain registry view must add one itself.
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_OPTION_CREATE_LINK = 2;
constexpr DWORD REG_OPTION_OPEN_LINK = 8;
// What RegCreateKeyEx reports through its disposition. The numbers overlap the REG_OPTION_ values
// above, which go in as options, so the two sets must not be mixed.
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// GetVersionEx
constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
constexpr BYTE VER_NT_WORKSTATION = 1;
constexpr BYTE VER_NT_DOMAIN_CONTROLLER = 2;
constexpr BYTE VER_NT_SERVER = 3;
constexpr WORD VER_SUITE_SINGLEUSERTS = 0x100;

// GetSystemMetrics
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYVSCROLL = 20;

// SHGetFolderPath
constexpr int CSIDL_DESKTOP = 0x00;
constexpr int CSIDL_PROGRAMS = 0x02;
constexpr int CSIDL_PERSONAL = 0x05;
constexpr int CSIDL_FAVORITES = 0x06;
constexpr int CSIDL_STARTUP = 0x07;
constexpr int CSIDL_RECENT = 0x08;
constexpr int CSIDL_SENDTO = 0x09;
constexpr int CSIDL_STARTMENU = 0x0B;
constexpr int CSIDL_MYMUSIC = 0x0D;
constexpr int CSIDL_MYVIDEO = 0x0E;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x10;
constexpr int CSIDL_NETHOOD = 0x13;
constexpr int CSIDL_FONTS = 0x14;
constexpr int CSIDL_TEMPLATES = 0x15;
constexpr int CSIDL_COMMON_STARTMENU = 0x16;
constexpr int CSIDL_COMMON_PROGRAMS = 0x17;
constexpr int CSIDL_COMMON_STARTUP = 0x18;
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 0x19;
constexpr int CSIDL_APPDATA = 0x1A;
constexpr int CSIDL_PRINTHOOD = 0x1B;
constexpr int CSIDL_LOCAL_APPDATA = 0x1C;
constexpr int CSIDL_COMMON_FAVORITES = 0x1F;
constexpr int CSIDL_INTERNET_CACHE = 0x20;
constexpr int CSIDL_COOKIES = 0x21;
constexpr int CSIDL_HISTORY = 0x22;
constexpr int CSIDL_COMMON_APPDATA = 0x23;
constexpr int CSIDL_WINDOWS = 0x24;
constexpr int CSIDL_SYSTEM = 0x25;
constexpr int CSIDL_PROGRAM_FILES = 0x26;
constexpr int CSIDL_MYPICTURES = 0x27;
constexpr int CSIDL_PROFILE = 0x28;
constexpr int CSIDL_PROGRAM_FILES_COMMON = 0x2B;
constexpr int CSIDL_COMMON_TEMPLATES = 0x2D;
constexpr int CSIDL_COMMON_DOCUMENTS = 0x2E;
constexpr int CSIDL_COMMON_ADMINTOOLS = 0x2F;
constexpr int CSIDL_ADMINTOOLS = 0x30;
constexpr int CSIDL_COMMON_MUSIC = 0x35;
constexpr int CSIDL_COMMON_PICTURES = 0x36;
constexpr int CSIDL_COMMON_VIDEO = 0x37;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
// Splits the flags from the folder number: 0x801A & 0xFF00 leaves 0x8000, CSIDL_FLAG_CREATE, and
// the low byte 0x1A is CSIDL_APPDATA.
constexpr int CSIDL_FLAG_MASK = 0xFF00;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;
constexpr DWORD SHGFP_TYPE_DEFAULT = 1;

// Message boxes
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
// Buttons, icon and default button each have a hex digit of their own. For 0x134, this mask gives
// 4 (MB_YESNO), MB_ICONMASK gives 0x30 (MB_ICONWARNING) and MB_DEFMASK gives 0x100
// (MB_DEFBUTTON2).
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Token group attributes
constexpr DWORD SE_GROUP_ENABLED = 0x4;
// A group marked so still matches entries that deny access but none that allow it, so its presence
// in a token does not make the user a member for granting rights.
constexpr DWORD SE_GROUP_USE_FOR_DENY_ONLY = 0x10;

}  // namespace win
