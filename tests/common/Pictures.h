#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRandomGenerator>
#include <QtEndian>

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

struct Band {
    int height;
    bool text; // noise standing for text; otherwise plain
};

// A picture of bands top to bottom; plain bands take turns between two near-white colours, with the
// faint noise a JPEG leaves in them.
inline QImage madePicture(int width, const QList<Band>& bands, quint32 seed = 7) {
    int height = 0;
    for (const Band& b : bands)
        height += b.height;
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    int y = 0, plain = 0;
    for (const Band& b : bands) {
        const QRgb base = (plain++ % 2) ? qRgb(250, 246, 240) : qRgb(255, 255, 255);
        for (int r = 0; r < b.height; ++r, ++y) {
            auto* px = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                if (b.text) {
                    // Dark strokes on the band's colour, as letters are.
                    px[x] = rng.bounded(4) == 0 ? qRgb(int(rng.bounded(80)), int(rng.bounded(80)), int(rng.bounded(80)))
                                                : base;
                } else {
                    const int d = int(rng.bounded(5)) - 2;
                    px[x] = qRgb(qRed(base) - 2 + d, qGreen(base) - 2 + d, qBlue(base) - 2 + d);
                }
            }
        }
    }
    return image;
}

// A PNG whose header claims `width` × `height` over a few bytes of data.
inline QByteArray pngClaiming(int width, int height) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(1, 1, QImage::Format_RGB32).save(&buffer, "PNG");
    // IHDR's data begins at 16 (signature 8, length 4, type 4); its CRC covers type and data.
    qToBigEndian<quint32>(quint32(width), png.data() + 16);
    qToBigEndian<quint32>(quint32(height), png.data() + 20);
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(png[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    qToBigEndian<quint32>(crc, png.data() + 29);
    return png;
}

} // namespace vorlik::testing
