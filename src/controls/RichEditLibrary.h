// The rich edit library that viewer windows in rich mode need, counted by
// reference: the first such window loads it, the last one to let go frees
// it. On Windows that is RICHED20.DLL (version 2), else RICHED32.DLL
// (version 1). Here rich text support is part of the program (our RTF reader
// and layout), so loading always succeeds and gives version 2; the count
// keeps the lifetime the viewers rely on.
#pragma once

namespace controls {

// Takes a reference; the first one loads the library.
void LoadRichEdit();
// Gives a reference back; the library is freed when the count drops from 1
// to 0. A count already at 0 is left alone.
void UnloadRichEdit();

// 2 while the library is loaded, 0 when it is not.
int RichEditVersion();
int RichEditUseCount();

}  // namespace controls
