// Text crossing between the framework (ANSI byte strings in the program's
// code page) and Qt (UTF-16 QStrings). The code page is the one the Windows
// layer reports; the widgetset sets it when it is installed.
#pragma once

#include <string>
#include <string_view>

#include <QString>

#include "win/Types.h"

namespace ui {

// 1252 until set.
win::UINT QtAnsiCodePage();
void SetQtAnsiCodePage(win::UINT codePage);

QString QStringFromAnsi(std::string_view text);
// Characters the code page cannot hold become '?', as Windows' default character.
std::string AnsiFromQString(const QString& text);

}  // namespace ui
