// The rich edit library's reference count; see RichEditLibrary.h.
#include "controls/RichEditLibrary.h"

namespace controls {

namespace {

int Version = 0;
int UseCount = 0;

}  // namespace

void LoadRichEdit() {
  if (UseCount == 0) Version = 2;
  ++UseCount;
}

void UnloadRichEdit() {
  if (UseCount == 0) return;
  if (--UseCount == 0) Version = 0;
}

int RichEditVersion() { return Version; }
int RichEditUseCount() { return UseCount; }

}  // namespace controls
