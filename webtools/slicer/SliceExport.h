#pragma once

#include "webtools/slicer/SliceCuts.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vorlik::slicer {

// The picture space refuses a file above this.
inline constexpr qint64 kSliceByteLimit = 3 * 1024 * 1024;
inline constexpr int kDefaultQuality = 90;

struct ExportSettings {
    bool png = false;               // PNG instead of JPEG
    int quality = kDefaultQuality;  // JPEG quality, 1 to 100
    QString title;                  // the page's title
};

// One slice as written.
struct SliceFile {
    QString name; // "images/01.jpg"
    int top = 0, height = 0;
    qint64 bytes = 0;
    bool tooLarge() const { return bytes > kSliceByteLimit; }
};

struct ExportResult {
    QList<SliceFile> files;
    QString html;      // the slice code (what index.html holds in its body)
    QString error;     // set when nothing was written
    bool cancelled = false;
    bool ok() const { return error.isEmpty() && !cancelled; }
};

// "images/01.jpg", "images/02.jpg", …: two digits, more when there are more slices.
QString sliceFileName(int index, int count, bool png);

// The refusal for areas that cannot go into the code (no link, a link that is no web address, outside
// the picture), naming the area counted from 1; empty when all can.
QString areasRefusal(const QList<Area>& areas, QSize picture);

// The slice code as an image editor's "save for web" writes it: a table of one cell a slice, the slices
// stacked without a gap (no cell spacing or padding, every picture a block aligned to the top), each
// slice's image map after the table, the pictures' addresses beginning with "images/". CR LF line ends.
// The areas must have passed areasRefusal().
QString sliceCode(const QList<Slice>& slices, int width, const ExportSettings& settings);

// The page index.html holds: the slice code in a document of its own.
QString pageOf(const QString& sliceCode, const QString& title);

// One slice encoded: JPEG (transparency laid on white) or PNG.
QByteArray encodeSlice(const QImage& picture, const Slice& slice, const ExportSettings& settings);

// The files an export into `folder` would replace: index.html and slices of ours in images/.
QStringList existingOutput(const QString& folder);

// Writes images/NN.jpg (or .png) and index.html into `folder` (made when missing). The slices are
// encoded in parallel into a folder of their own inside `folder` and moved into place only when all
// are written, so a cancelled or failed export leaves what was there before and nothing of its own.
// Without `replace`, existing output is never touched: the export refuses. `progress` gets (done,
// total) from the encoding threads; `cancelled` is asked by them between slices.
ExportResult exportSlices(const QImage& picture, const QList<Slice>& slices, const QString& folder,
                          const ExportSettings& settings, bool replace,
                          const std::function<bool()>& cancelled = {},
                          const std::function<void(int done, int total)>& progress = {});

} // namespace vorlik::slicer
