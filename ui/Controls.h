#pragma once

#include <QString>

class QWidget;

// Text access that works the same on every kind of text control the windows use: single- and
// multi-line edit boxes, labels, combo boxes and buttons.
namespace vorlik::controls {

QString text(const QWidget* control);
void setText(QWidget* control, const QString& text);
void selectAll(QWidget* control);

} // namespace vorlik::controls
