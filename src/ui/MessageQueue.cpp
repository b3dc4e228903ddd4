// The queue of posted messages.
#include "ui/MessageQueue.h"

#include <deque>

namespace ui {

namespace {
// Keeps posted messages in one deque shared by the whole program: they join at the back and leave
// from the front. Taking from an empty queue gives nullopt.
std::deque<PostedMessage> Queue;
}

void QueuePostedMessage(const PostedMessage& message) { Queue.push_back(message); }

std::optional<PostedMessage> TakePostedMessage() {
  if (Queue.empty()) return std::nullopt;
  PostedMessage message = Queue.front();
  Queue.pop_front();
  return message;
}

bool HasPostedMessages() { return !Queue.empty(); }

void ClearPostedMessages() { Queue.clear(); }

}  // namespace ui
