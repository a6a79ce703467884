#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

// The small example pictures the widget windows show beside their fields: a rounded button face with
// an optional round badge and a caption, drawn at run time instead of shipping bitmaps.
namespace vorlik::widgets::samples {

QPixmap buttonFace(QSize size, const QColor& colour, const QString& caption, bool badge = true);

// A round status badge alone (the compact chat icons).
QPixmap badge(int diameter, const QColor& colour);

} // namespace vorlik::widgets::samples
