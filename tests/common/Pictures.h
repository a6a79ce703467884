#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace vorlik::testing {

// A plain PNG picture of the given size, as a picture server would send it.
inline QByteArray pngPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace vorlik::testing
