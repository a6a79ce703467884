#include "webtools/MainImageDownloaderPictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace vorlik::webtools {

std::optional<MainImageDownloader::Picture> decodedPicture(const QByteArray& body, bool toJpeg) {
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    // A picture larger than this is no product picture, and decoding it would cost too much memory.
    if (const QSize size = reader.size(); size.isValid() && qint64(size.width()) * size.height() > 100'000'000)
        return std::nullopt;
    QImage image;
    if (format.isEmpty() || !reader.read(&image) || image.isNull()) {
        // Qt 6 on Debian 12 has no AVIF reader: such a picture is known by its header and kept as it came.
        std::optional<MainImageDownloader::Picture> avif = MainImageDownloader::pictureBySignature(body, false);
        if (avif && avif->extension == u"avif")
            return avif;
        return std::nullopt;
    }
    const QString own = format == "jpeg" ? QStringLiteral("jpg") : QString::fromLatin1(format);
    static const QList<QByteArray> kept = {"jpeg", "png", "gif", "bmp"};
    if (!toJpeg || kept.contains(format))
        return MainImageDownloader::Picture{body, own};
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    // JPEG has no transparency: what was transparent becomes white, as on an item page.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    if (!flat.save(&out, "JPEG", 92))
        return MainImageDownloader::Picture{body, own};
    return MainImageDownloader::Picture{jpeg, QStringLiteral("jpg")};
}

} // namespace vorlik::webtools
