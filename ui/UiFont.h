#pragma once

#include <QFont>

namespace vorlik {

// The one font of every window: WenQuanYi Micro Hei at 12 px. The window layouts were drawn for a
// 12-pixel CJK font whose Chinese characters are 12 px wide; Micro Hei keeps that width and, with a
// 14 px line, fits the one- and two-line boxes the layouts give, where Noto Sans CJK needs 17 px.
// Pixel (not point) size, so that a window looks the same on any screen DPI and offscreen.
QFont uiFont();

// Makes uiFont() the application's font. Call right after the QApplication exists, before any
// window is built: the assistant, vorlik-cli and the window tests all do, so that what a test or the
// CLI measures is what a seller sees.
void useUiFont();

} // namespace vorlik
