// The application's queue of posted messages, first in, first out.
#pragma once

#include <optional>

#include "ui/Messages.h"

namespace ui {

struct PostedMessage {
  HWND Window = 0;
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
};

void QueuePostedMessage(const PostedMessage& message);
std::optional<PostedMessage> TakePostedMessage();
bool HasPostedMessages();
void ClearPostedMessages();

}  // namespace ui
