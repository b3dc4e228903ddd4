// ANSI <-> QString over Qt's converters (ICU knows every Windows code page).
// A code page Qt cannot convert falls back to Latin-1, which agrees with 1252
// outside 0x80-0x9F.
#include "ui/qt/QtText.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace ui {

namespace {

win::UINT AnsiCodePage = 1252;

QByteArray ConverterName() { return "windows-" + QByteArray::number(AnsiCodePage); }

// The converter's substitute for an unmappable character (ICU's SUB).
constexpr char Substitute = '\x1A';

}  // namespace

win::UINT QtAnsiCodePage() { return AnsiCodePage; }

void SetQtAnsiCodePage(win::UINT codePage) { AnsiCodePage = codePage; }

QString QStringFromAnsi(std::string_view text) {
  QByteArrayView bytes(text.data(), static_cast<qsizetype>(text.size()));
  QStringDecoder decoder(ConverterName().constData());
  if (!decoder.isValid()) return QString::fromLatin1(bytes);
  return decoder(bytes);
}

std::string AnsiFromQString(const QString& text) {
  QStringEncoder encoder(ConverterName().constData());
  if (!encoder.isValid()) return text.toLatin1().toStdString();
  QByteArray whole = encoder(text);
  if (!encoder.hasError() && !whole.contains(Substitute)) return whole.toStdString();
  // Some character has no byte: convert one code point at a time to find which.
  std::string ansi;
  for (uint value : text.toUcs4()) {
    char32_t codePoint = value;
    QStringEncoder single(ConverterName().constData());
    QByteArray bytes = single(QString::fromUcs4(&codePoint, 1));
    bool unmapped = single.hasError() || bytes.isEmpty() || (bytes == QByteArray(1, Substitute) && codePoint != 0x1A);
    if (unmapped)
      ansi += '?';
    else
      ansi.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  return ansi;
}

}  // namespace ui
