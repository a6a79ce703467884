/*
 * Turns the slices of a long picture into image files and an HTML table that stacks them, with an
 * image map for each slice that carries areas. exportSlices() checks the input and the folder,
 * then stageAndMove() encodes on several threads into a temporary folder, builds the code and the
 * page, and moves everything into place. sliceFileName() ties files, table and maps together, so
 * its callers must agree on index, count and format. The encoding threads share the picture, a few
 * atomics and one result slot per slice.
 */
#include "webtools/slicer/SliceExport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace vorlik::slicer {
namespace {

const QString kLineEnd = QStringLiteral("\r\n");
const QString kImages = QStringLiteral("images");
const QString kIndex = QStringLiteral("index.html");
const QString kMapPrefix = QStringLiteral("vorlik_qiepian_");

// The ampersand goes first: replaced last, it would escape the ampersands that the other two
// replacements bring in, and a title with < would show the letters of the entity.
QString escapeText(QString text) {
    return text.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
}

} // namespace

QString sliceFileName(int index, int count, bool png) {
    // The width follows the count, not the index, so the names of one export are equally long and
    // sort in slice order: index 4 of 12 gives images/05.jpg, index 4 of 120 gives images/005.jpg.
    const int digits = std::max(2, int(QString::number(count).size()));
    return kImages + u'/' + QStringLiteral("%1").arg(index + 1, digits, 10, QLatin1Char('0')) +
           (png ? QStringLiteral(".png") : QStringLiteral(".jpg"));
}

// Stops at the first area that fails, testing size, then bounds, then link. An area may end
// exactly at the edge: in a picture 790 wide, x 700 with width 90 fits, width 91 does not.
QString areasRefusal(const QList<Area>& areas, QSize picture) {
    for (qsizetype i = 0; i < areas.size(); ++i) {
        const Area& a = areas[i];
        const QString which = QStringLiteral("第%1个热区").arg(i + 1);
        if (a.width < 1 || a.height < 1)
            return which + QStringLiteral("的宽度和高度至少为1像素");
        if (a.x < 0 || a.y < 0 || a.x + a.width > picture.width() || a.y + a.height > picture.height())
            return which + QStringLiteral("超出了图片范围（图片为 %1×%2 像素）").arg(picture.width()).arg(picture.height());
        if (a.link.trimmed().isEmpty())
            return QStringLiteral("请输入") + which + QStringLiteral("的链接地址");
        if (!hotspot::HotSpotMap::webAddress(a.link))
            return which + QStringLiteral("的链接地址只能是 http:// 或 https:// 开头的网络地址");
    }
    return QString();
}

QString sliceCode(const QList<Slice>& slices, int width, const ExportSettings& settings) {
    int height = 0;
    for (const Slice& s : slices)
        height += s.height;
    QString code = QStringLiteral("<table width=\"%1\" height=\"%2\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\" "
                                  "style=\"border-collapse:collapse;\">")
                       .arg(width)
                       .arg(height) +
                   kLineEnd;
    QString maps;
    const int count = int(slices.size());
    for (int i = 0; i < count; ++i) {
        const Slice& s = slices[i];
        // Cuts the bare number out of the file name, images/01.jpg to 01.jpg to 01, so the map of
        // that slice is named vorlik_qiepian_01.
        const QString number = sliceFileName(i, count, settings.png).section(u'/', 1).section(u'.', 0, 0);
        QString picture = QStringLiteral("<img style=\"display:block;\" src=\"") + sliceFileName(i, count, settings.png) +
                          QStringLiteral("\" width=\"%1\" height=\"%2\" border=\"0\"").arg(width).arg(s.height);
        if (!s.areas.isEmpty()) {
            const QString name = kMapPrefix + number;
            picture += QStringLiteral(" usemap=\"#") + name + u'"';
            // Maps gather in their own string because they follow the table. The line end comes
            // before each piece, so code without areas ends right at the table's closing tag.
            maps += kLineEnd + QStringLiteral("<map name=\"") + name + QStringLiteral("\">");
            for (const Area& a : s.areas)
                maps += kLineEnd + hotspot::HotSpotMap::areaTag(a, hotspot::HotSpotMap::webAddress(a.link).value_or(a.link));
            maps += kLineEnd + QStringLiteral("</map>");
        }
        picture += QStringLiteral(" alt=\"\">");
        code += QStringLiteral("<tr>") + kLineEnd + QStringLiteral("<td valign=\"top\">") + picture +
                QStringLiteral("</td>") + kLineEnd + QStringLiteral("</tr>") + kLineEnd;
    }
    return code + QStringLiteral("</table>") + maps;
}

QString pageOf(const QString& sliceCode, const QString& title) {
    return QStringLiteral("<!DOCTYPE html>") + kLineEnd + QStringLiteral("<html>") + kLineEnd + QStringLiteral("<head>") +
           kLineEnd + QStringLiteral("<meta charset=\"utf-8\">") + kLineEnd + QStringLiteral("<title>") + escapeText(title) +
           QStringLiteral("</title>") + kLineEnd + QStringLiteral("</head>") + kLineEnd +
           QStringLiteral("<body style=\"margin:0;\">") + kLineEnd + sliceCode + kLineEnd + QStringLiteral("</body>") +
           kLineEnd + QStringLiteral("</html>") + kLineEnd;
}

// The slice must lie within the picture, as its rows are reached through a bare pointer. An empty
// array means the encoder failed, which stageAndMove() treats as a write error.
QByteArray encodeSlice(const QImage& picture, const Slice& slice, const ExportSettings& settings) {
    // The slice's rows of the long picture, without copying them.
    QImage part(picture.constScanLine(slice.top), picture.width(), slice.height, picture.bytesPerLine(),
                picture.format());
    if (!settings.png && part.hasAlphaChannel()) {
        QImage onWhite(part.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        QPainter p(&onWhite);
        p.drawImage(0, 0, part);
        p.end();
        part = onWhite;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, settings.png ? "png" : "jpeg");
    if (!settings.png)
        writer.setQuality(std::clamp(settings.quality, 1, 100));
    if (!writer.write(part))
        return QByteArray();
    return bytes;
}

QStringList existingOutput(const QString& folder) {
    // Matches the names sliceFileName() makes in either format, so a PNG export also replaces
    // earlier JPEG slices: 01.jpg and 012.png match, 1.jpg and banner.jpg do not.
    static const QRegularExpression ours(QStringLiteral("^\\d{2,}\\.(jpg|png)$"));
    QStringList found;
    const QDir dir(folder);
    if (dir.exists(kIndex))
        found.append(dir.filePath(kIndex));
    const QDir images(dir.filePath(kImages));
    if (images.exists())
        for (const QString& name : images.entryList(QDir::Files, QDir::Name))
            if (ours.match(name).hasMatch())
                found.append(images.filePath(name));
    return found;
}

namespace {

// Encodes the slices into a folder of its own inside `folder`, then moves them and the page into place.
// Returns the error; a cancelled export sets result.cancelled. The staging folder goes in every case.
QString stageAndMove(const QImage& picture, const QList<Slice>& slices, const QString& folder,
                     const ExportSettings& settings, const QStringList& existing,
                     const std::function<bool()>& cancelled, const std::function<void(int, int)>& progress,
                     ExportResult& result) {
    const QString shownFolder = QDir::toNativeSeparators(folder);
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".vorlik-slices-XXXXXX")));
    if (!staging.isValid() || !QDir(staging.path()).mkdir(kImages))
        return QStringLiteral("无法写入文件夹“%1”，请检查文件夹的权限").arg(shownFolder);

    // Each thread takes the next slice until none is left; the long picture is only read.
    const int count = int(slices.size());
    std::vector<SliceFile> written(static_cast<size_t>(count)); // one element per slice, each written by one thread
    std::atomic<int> next{0}, done{0};
    std::atomic<bool> stop{false};
    std::mutex errorLock;
    QString writeError;
    const auto work = [&] {
        // The atomic increment hands each index to one thread only. Once stop is set no further
        // slice is begun, while those already being encoded are finished.
        for (int i = next++; i < count && !stop; i = next++) {
            if (cancelled && cancelled()) {
                stop = true;
                break;
            }
            const Slice& s = slices[i];
            const QString name = sliceFileName(i, count, settings.png);
            const QByteArray bytes = encodeSlice(picture, s, settings);
            QFile file(QDir(staging.path()).filePath(name));
            // QFile buffers its writes, so a full disk may show only at the flush; without that
            // check a short file could be moved into place.
            if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
                !file.flush()) {
                const std::lock_guard lock(errorLock);
                if (writeError.isEmpty())
                    writeError = QStringLiteral("无法写入切片 %1：%2").arg(name, file.errorString());
                stop = true;
                break;
            }
            written[size_t(i)] = SliceFile{name, s.top, s.height, bytes.size()};
            // Slices finish in no fixed order, so progress gets the number done so far, not the
            // index. Both callbacks may run on several threads at once.
            const int finished = ++done;
            if (progress)
                progress(finished, count);
        }
    };
    // The calling thread works too, hence one thread fewer in the pool: with an ideal count of 8
    // and 3 slices, threads is 3 and the pool holds 2. The clamp needs a count of at least 1,
    // which exportSlices() ensures.
    const int threads = std::clamp(QThread::idealThreadCount(), 1, count);
    {
        // Leaving this block joins the threads; only then may written and writeError be read
        // without the lock.
        std::vector<std::jthread> pool;
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(work);
        work();
    }
    if (!writeError.isEmpty())
        return writeError;
    // Asks once more, for a cancel that came during the last slices. After this point none is
    // heeded.
    if (stop || (cancelled && cancelled())) {
        result.cancelled = true;
        return QString();
    }
    result.files = QList<SliceFile>(written.begin(), written.end());

    result.html = sliceCode(slices, picture.width(), settings);
    {
        QSaveFile page(QDir(staging.path()).filePath(kIndex));
        if (!page.open(QIODevice::WriteOnly) || page.write(pageOf(result.html, settings.title).toUtf8()) < 0 ||
            !page.commit())
            return QStringLiteral("无法写入 index.html：%1").arg(page.errorString());
    }

    // Into place: what an earlier export left goes only now, when the new files are all there.
    for (const QString& old : existing)
        QFile::remove(old);
    const QDir target(folder);
    // mkdir() returns false for a folder that already exists, so the undo below removes images/
    // only when it was made here.
    const bool madeImages = target.mkdir(kImages);
    QStringList moved;
    // QFile::rename() does not overwrite: a name still taken makes the move fail, which is why the
    // old files are removed beforehand.
    const auto moveIn = [&](const QString& name) {
        if (!QFile::rename(QDir(staging.path()).filePath(name), target.filePath(name)))
            return false;
        moved.append(target.filePath(name));
        return true;
    };
    bool allMoved = true;
    for (const SliceFile& f : std::as_const(result.files))
        allMoved = allMoved && moveIn(f.name);
    allMoved = allMoved && moveIn(kIndex);
    if (!allMoved) {
        for (const QString& m : moved)
            QFile::remove(m);
        if (madeImages)
            target.rmdir(kImages);
        return QStringLiteral("无法把切片移入文件夹“%1”").arg(shownFolder);
    }
    return QString();
}

} // namespace

ExportResult exportSlices(const QImage& picture, const QList<Slice>& slices, const QString& folder,
                          const ExportSettings& settings, bool replace, const std::function<bool()>& cancelled,
                          const std::function<void(int, int)>& progress) {
    ExportResult result;
    const QString shownFolder = QDir::toNativeSeparators(folder);
    if (picture.isNull() || slices.isEmpty()) {
        result.error = QStringLiteral("没有可导出的切片");
        return result;
    }
    const QStringList existing = existingOutput(folder);
    if (!replace && !existing.isEmpty()) {
        result.error = QStringLiteral("文件夹“%1”中已有切片或 index.html，没有覆盖").arg(shownFolder);
        return result;
    }
    // Noted before mkpath(), which succeeds for an existing folder too, so that a failed export
    // removes only a folder it made itself.
    const bool madeFolder = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        result.error = QStringLiteral("无法创建文件夹“%1”").arg(shownFolder);
        return result;
    }
    // A cancel comes back as an empty error with result.cancelled set, so the test below uses
    // ok(), which covers both. The staging folder is gone by then; rmdir() needs that, as it
    // removes only an empty folder.
    result.error = stageAndMove(picture, slices, folder, settings, existing, cancelled, progress, result);
    if (!result.ok()) {
        result.files.clear();
        result.html.clear();
        if (madeFolder)
            QDir().rmdir(folder); // only when nothing else came into it meanwhile
    }
    return result;
}

} // namespace vorlik::slicer
