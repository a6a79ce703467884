#include "webtools/slicer/SlicePictures.h"

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace vorlik::slicer {
namespace {

QString nameOf(const QString& path) {
    return QStringLiteral("“") + QFileInfo(path).fileName() + QStringLiteral("”");
}

QString megapixels(qint64 pixels) {
    return QString::number(double(pixels) / 1e6, 'f', 1);
}

int scaledHeight(QSize size, int width) {
    if (size.width() == width)
        return size.height();
    return std::max(1, int(std::lround(double(size.height()) * width / size.width())));
}

// A JPEG decoder fills a file cut short with grey and calls it a warning; the end-of-image marker after
// the last scan is what tells a whole file (the coded data of a scan never holds a marker, and other data
// may follow the image: a camera's second picture, for one).
bool jpegCutShort(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = file.readAll();
    const qsizetype lastScan = bytes.lastIndexOf("\xFF\xDA");
    return lastScan < 0 || bytes.indexOf("\xFF\xD9", lastScan) < 0;
}

QImage toSrgb8(QImage image) {
    const bool alpha = image.hasAlphaChannel();
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) {
        // Converted at 16 bits a channel, so that a wide-gamut or 16-bit picture loses nothing on the way.
        image.convertTo(alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
        image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    }
    image.convertTo(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.setColorSpace(QColorSpace());
    return image;
}

} // namespace

PictureFile probe(const QString& path) {
    PictureFile file{path, QSize(), QString()};
    if (!QFileInfo(path).isFile()) {
        file.error = QStringLiteral("找不到文件") + nameOf(path);
        return file;
    }
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty()) {
        file.error = nameOf(path) + QStringLiteral("不是图片文件（可用 PNG、JPEG、WebP、BMP），或文件已损坏");
        return file;
    }
    file.size = size;
    return file;
}

QSize stitchedSize(const QList<PictureFile>& files, int width) {
    int target = width;
    qint64 height = 0;
    for (const PictureFile& f : files) {
        if (!f.size.isValid())
            continue;
        if (target <= 0)
            target = f.size.width();
        height += scaledHeight(f.size, target);
    }
    if (target <= 0)
        return QSize();
    return QSize(target, int(std::min<qint64>(height, INT_MAX)));
}

QString budgetRefusal(const QList<PictureFile>& files, int width, qint64 budget) {
    qint64 read = 0;
    QStringList sizes;
    for (const PictureFile& f : files)
        if (f.size.isValid()) {
            read += qint64(f.size.width()) * f.size.height();
            sizes.append(nameOf(f.path) + QStringLiteral(" %1×%2").arg(f.size.width()).arg(f.size.height()));
        }
    const QSize made = stitchedSize(files, width);
    const qint64 long_ = made.isValid() ? qint64(made.width()) * made.height() : 0;
    if (read <= budget && long_ <= budget)
        return QString();
    if (read > budget)
        return QStringLiteral("图片太大：%1，共 %2 百万像素，最多 %3 百万像素。请先缩小或分开处理。")
            .arg(sizes.join(QStringLiteral("、")), megapixels(read), megapixels(budget));
    return QStringLiteral("拼接后的长图为 %1×%2 像素（%3 百万像素），最多 %4 百万像素。请选较小的宽度或分开处理。")
        .arg(made.width())
        .arg(made.height())
        .arg(megapixels(long_), megapixels(budget));
}

QImage decode(const QString& path, QString* error, qint64 budget) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        *error = nameOf(path) + QStringLiteral("不是图片文件（可用 PNG、JPEG、WebP、BMP），或文件已损坏");
        return QImage();
    }
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > budget) {
        *error = QStringLiteral("图片太大：%1 为 %2×%3 像素（%4 百万像素），最多 %5 百万像素")
                     .arg(nameOf(path))
                     .arg(size.width())
                     .arg(size.height())
                     .arg(megapixels(pixels), megapixels(budget));
        return QImage();
    }
    // What the decoder may allocate follows from the size the header gave: 8 bytes a pixel covers the
    // widest format it hands over (16 bits a channel), and nothing more is ever taken.
    reader.setAllocationLimit(int(std::min<qint64>(INT_MAX, pixels * 8 / (1024 * 1024) + 16)));
    const QByteArray format = reader.format(); // asked before reading: it probes the file
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        *error = nameOf(path) + QStringLiteral("已损坏，无法读取（") + reader.errorString() + QStringLiteral("）");
        return QImage();
    }
    if (format == "jpeg" && jpegCutShort(path)) {
        *error = nameOf(path) + QStringLiteral("不完整（文件被截断），无法读取");
        return QImage();
    }
    return toSrgb8(std::move(image));
}

LongPicture stitch(const QStringList& paths, int width, qint64 budget, const std::function<bool()>& cancelled) {
    LongPicture out;
    if (paths.isEmpty()) {
        out.refusal = QStringLiteral("请先添加图片");
        return out;
    }
    QList<PictureFile> files;
    for (const QString& path : paths)
        files.append(probe(path));
    // One line per file left out, in the order of the files.
    const auto problems = [&files] {
        QStringList lines;
        for (const PictureFile& f : files)
            if (!f.error.isEmpty())
                lines.append(f.error);
        return lines;
    };
    const QSize made = stitchedSize(files, width);
    if (!made.isValid()) {
        out.problems = problems();
        out.refusal = out.problems.join(u'\n');
        return out;
    }
    if (const QString over = budgetRefusal(files, width, budget); !over.isEmpty()) {
        out.refusal = over;
        return out;
    }

    const int target = made.width();
    int y = 0;
    for (PictureFile& f : files) {
        if (!f.error.isEmpty())
            continue;
        if (cancelled && cancelled()) {
            out.refusal = QStringLiteral("已取消");
            return out;
        }
        QString error;
        QImage part = decode(f.path, &error, budget);
        if (part.isNull()) {
            f.error = error;
            continue;
        }
        if (part.width() != target)
            part = part.scaled(target, scaledHeight(part.size(), target), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
        const int height = part.height();
        if (out.image.isNull() && height == made.height()) {
            out.image = std::move(part); // one picture at its own width: nothing to copy
        } else {
            if (out.image.isNull()) {
                // Transparency is known from the header; a picture that turns out to have it later
                // turns the long picture round then.
                bool alpha = false;
                for (const PictureFile& g : files)
                    alpha = alpha || (g.error.isEmpty() && QImageReader(g.path).imageFormat() == QImage::Format_ARGB32);
                out.image = QImage(made, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
                if (out.image.isNull()) {
                    out.refusal = QStringLiteral("内存不足，无法拼接 %1×%2 像素的长图").arg(made.width()).arg(made.height());
                    return out;
                }
            }
            if (part.hasAlphaChannel() && !out.image.hasAlphaChannel())
                out.image.convertTo(QImage::Format_ARGB32);
            part.convertTo(out.image.format());
            for (int row = 0; row < part.height() && y + row < out.image.height(); ++row)
                std::memcpy(out.image.scanLine(y + row), part.constScanLine(row), size_t(target) * 4);
        }
        if (!out.used.isEmpty())
            out.seams.append(y);
        out.used.append(f.path);
        y += height;
    }
    out.problems = problems();
    if (out.used.isEmpty()) {
        out.refusal = out.problems.join(u'\n');
        out.image = QImage();
        return out;
    }
    if (y < out.image.height())
        out.image = out.image.copy(0, 0, target, y); // files that failed while decoding left room
    return out;
}

} // namespace vorlik::slicer
