// The bytes of a window message: what a sender writes comes back field for
// field, and every header a sender of ours cannot have written is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "win/RemoteWindows.h"
#include "win/prefix/WindowFrames.h"

namespace {

using namespace win;
using namespace win::prefix;

// Builds requests with two small factories, sends them through the encoder and decoder, and then
// damages good encodings to see them refused. Both tests work on plain byte strings, so no socket
// or window is involved. The first proves that each field survives the trip; the second starts
// from bytes the encoder made, so that a refusal can be traced to the one thing changed.
TRequestFrame Frame(TFrameKind kind, UINT msg, WPARAM wParam, LPARAM lParam) {
  TRequestFrame frame;
  frame.Kind = kind;
  frame.Window = 0x40000123;
  frame.Message.Msg = msg;
  frame.Message.WParam = wParam;
  frame.Message.LParam = lParam;
  return frame;
}

// LParam stays 0 because the bytes travel in CopyData; a nonzero value here is refused as a
// pointer.
TRequestFrame CopyDataFrame(std::string bytes) {
  TRequestFrame frame = Frame(TFrameKind::Sent, WM_COPYDATA, 0x40000777, 0);
  frame.Message.CopyDataKind = 0xFEEDFACECAFEBEEFull;
  frame.Message.CopyData = std::move(bytes);
  return frame;
}

// Overwrites size bytes in place, lowest byte first: 0x1000 with size 8 becomes 00 10 followed by
// six zeros. The caller must keep offset + size within the string, as the indexing is unchecked.
void Patch(std::string& bytes, std::size_t offset, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

TEST(WindowFramesTest, WhatIsWrittenIsReadBack) {
  const TRequestFrame frames[] = {
      Frame(TFrameKind::Sent, WM_USER + 150, 10000, 0),
      Frame(TFrameKind::Notified, WM_USER + 150, 10001, 3),
      // Negative parameters and the full width of both.
      Frame(TFrameKind::Sent, 0xFFFFFFFFu, ~WPARAM{0}, -1),
      CopyDataFrame(""),
      CopyDataFrame(std::string("debug\0info", 10)),
  };
  for (const TRequestFrame& frame : frames) {
    const std::string bytes = EncodeRequest(frame);
    ASSERT_EQ(bytes.size(), RequestHeaderSize + frame.Message.CopyData.size());
    EXPECT_EQ(DecodeRequest(bytes), frame) << frame.Message.Msg;
    // The header must decode without its data, since it is what tells how many bytes follow.
    std::optional<TRequestHeader> header = DecodeRequestHeader(bytes.substr(0, RequestHeaderSize));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->CopyDataSize, frame.Message.CopyData.size());
  }
  for (LRESULT result : {LRESULT{0}, LRESULT{42}, LRESULT{-1}}) EXPECT_EQ(DecodeReply(EncodeReply(result)), result);
}

TEST(WindowFramesTest, RefusesWhatNoSenderWrites) {
  const std::string good = EncodeRequest(Frame(TFrameKind::Sent, WM_USER, 1, 2));
  const std::string copyData = EncodeRequest(CopyDataFrame("abc"));
  struct Case {
    const char* What;
    std::string Bytes;
  };
  auto patched = [](std::string bytes, std::size_t offset, std::uint64_t value, int size) {
    Patch(bytes, offset, value, size);
    return bytes;
  };
  // The extra "x" in the case of data without WM_COPYDATA makes the length agree with the patched
  // size 1, so only the message number is left to refuse.
  const Case cases[] = {
      {"empty", ""},
      {"a header cut short", good.substr(0, RequestHeaderSize - 1)},
      {"bytes after the request", good + "x"},
      {"another magic", patched(good, 0, 'X', 1)},
      {"kind 0", patched(good, 4, 0, 4)},
      {"kind 3", patched(good, 4, 3, 4)},
      {"window 0", patched(good, 8, 0, 4)},
      {"data without WM_COPYDATA", patched(good, 40, 1, 4) + "x"},
      {"a data kind without WM_COPYDATA", patched(good, 32, 1, 8)},
      {"WM_COPYDATA notified", patched(copyData, 4, static_cast<DWORD>(TFrameKind::Notified), 4)},
      {"WM_COPYDATA with a pointer", patched(copyData, 24, 0x1000, 8)},
      {"WM_COPYDATA longer than it says", patched(copyData, 40, 2, 4)},
      {"WM_COPYDATA shorter than it says", patched(copyData, 40, 4, 4)},
      {"WM_COPYDATA past the limit", patched(copyData.substr(0, RequestHeaderSize), 40, MaxCopyDataSize + 1, 4)},
  };
  for (const Case& c : cases) EXPECT_FALSE(DecodeRequest(c.Bytes)) << c.What;
  // DecodeRequest could refuse this one merely for its absent data; the header decoder must reject
  // the size by itself.
  EXPECT_FALSE(DecodeRequestHeader(patched(copyData.substr(0, RequestHeaderSize), 40, MaxCopyDataSize + 1, 4)));

  const std::string reply = EncodeReply(7);
  for (const std::string& bad : {reply.substr(0, ReplySize - 1), reply + "x", patched(reply, 3, 'Q', 1)})
    EXPECT_FALSE(DecodeReply(bad));
}

}  // namespace
