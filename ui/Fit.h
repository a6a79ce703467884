#pragma once

#include <QStringList>

class QWidget;

// Windows whose layouts were drawn for another desktop, made to fit this one.
namespace vorlik::fit {

// The margin left under the lowest control when a window is fitted: no more than this, and no more
// than the layout's own margin above its first control, so that a tight layout stays tight.
constexpr int kBottomMargin = 8;

// Where a layout gives a window's outer size (title bar and frame included), using it as the inside
// leaves an empty band under the last control. This makes the inside as tall as the visible controls
// plus the bottom margin, keeps the width, and fixes the size (the windows are not resizable). Call it
// in place of setFixedSize(size()) right after setupUi; a window whose layout gives its inside ("client")
// size keeps setFixedSize(size()).
void fitHeightToControls(QWidget* window);

// For a window whose layout gives its inside ("client") size, or that sizes itself: fixes its size as it
// is and marks it, so that checks for empty bands pass it over.
void keepLayoutSize(QWidget* window);
bool keepsLayoutSize(const QWidget* window);

// The texts of a shown window's visible controls that their boxes, or the window, cut with the current font:
// one "objectName: text" line per control. Labels (plain, rich, wrapped), buttons, check boxes, radio
// buttons, group box titles, and the line height of edit and combo boxes. Empty when all is whole.
QStringList clippedTexts(const QWidget* window);

// The caption of a window (a message box too) when the window is narrower than the caption needs in a
// Linux desktop's title bar (platform::captionWidth), as "caption: text"; empty when it shows whole.
QString clippedCaption(const QWidget* window);

} // namespace vorlik::fit
