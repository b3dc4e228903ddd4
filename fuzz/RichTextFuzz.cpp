// License and information texts come with the package, written by anyone:
// reading one must either reject it (the viewer then shows it as plain text)
// or give a document whose runs are clean UTF-8 without stray control
// characters, whatever the bytes were; and the viewer must be able to lay the
// document out and paint it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/RasterDevice.h"
#include "ui/richtext/AnsiCodePages.h"
#include "ui/richtext/RichTextLayout.h"
#include "ui/richtext/RtfReader.h"

namespace {

using namespace ui::richtext;

void CheckText(std::string_view text) {
  std::string again;
  for (std::size_t at = 0; at < text.size();) {
    char32_t c = NextUtf8(text, at);
    if (c < 0x20 && c != '\t' && c != '\n') std::abort();
    AppendUtf8(again, c);
  }
  if (again != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RichDocument document;
  try {
    document = ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const ERtfError&) {
    return 0;
  }
  for (const RichParagraph& paragraph : document.Paragraphs) {
    CheckText(paragraph.BulletText);
    for (const RichRun& run : paragraph.Runs) {
      if (run.Text.empty()) std::abort();
      CheckText(run.Text);
      CheckText(run.FontName);
      if (run.FontHalfPoints < 2 || run.FontHalfPoints > 3276) std::abort();
    }
  }
  Utf8ToAnsi(document.CodePage, document.PlainText());

  ui::TFont font;
  int width = static_cast<int>(size % 400);
  RichTextLayout layout(document, font, width, 1252);
  for (const RichTextPiece& piece : layout.Pieces()) {
    if (piece.Bounds.Left < 0 || piece.Bounds.Top < 0 || piece.Bounds.Bottom > layout.Height()) std::abort();
    if (!piece.Link.empty() && layout.LinkAt(piece.Bounds.TopLeft()).empty()) std::abort();
  }
  ui::TBitmap bitmap(64, 48);
  ui::RasterDevice device(bitmap);
  ui::TCanvas canvas(&device);
  layout.Paint(canvas, {0, -static_cast<int>(size % 32)});
  return 0;
}
