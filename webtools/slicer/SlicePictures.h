#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace vorlik::slicer {

// What a whole set of pictures may hold, in the pictures read and in the long picture they make: far
// above any detail page (790 × 30,000 is 24 million), well below what a desktop runs out of memory for.
inline constexpr qint64 kPixelBudget = 200'000'000;

// The widths a detail page is made for; 0 stands for the first picture's own width.
inline constexpr int kWidths[] = {750, 790, 950, 990, 1920, 0};

// One picture file as read from disk, before any decoding: its size from the file's header.
struct PictureFile {
    QString path;
    QSize size;    // invalid when the file is no picture we can read
    QString error; // why it cannot be used; empty when it can
};

// The long picture made of several files stitched top to bottom, and what was left out.
struct LongPicture {
    QImage image;         // Format_RGB32, or Format_ARGB32 when a picture has transparency
    QStringList used;     // the files in the picture, in order
    QList<int> seams;     // the row where each file after the first begins
    QStringList problems; // one line per file left out, naming it and why
    QString refusal;      // set when nothing can be made (no picture, over the budget)

    bool ok() const { return refusal.isEmpty() && !image.isNull(); }
};

// Reads each file's header only (no decoding): its size, or why it is no picture.
PictureFile probe(const QString& path);

// The size of the long picture `files` make at `width` (0: the first good file's own), each file
// scaled to that width keeping its proportions; files that cannot be read count for nothing.
QSize stitchedSize(const QList<PictureFile>& files, int width);

// The refusal for a set of files over the pixel budget, checked on the headers alone; empty when it fits.
QString budgetRefusal(const QList<PictureFile>& files, int width, qint64 budget = kPixelBudget);

// Decodes one file: colour converted to sRGB, 8 bits per channel (a CMYK, grey, indexed or 16-bit picture
// comes out as RGB), refused before decoding when its header claims more than `budget` pixels. A truncated
// or damaged file gives a null picture with `error` naming the fault.
QImage decode(const QString& path, QString* error, qint64 budget = kPixelBudget);

// Stitches the files in order at `width` (0: the first good file's own), scaling the others smoothly.
// The budget is checked on the headers before anything is decoded; files that are no picture or that
// cannot be decoded are named in `problems` and left out, the others kept. `cancelled` is asked
// between files.
LongPicture stitch(const QStringList& paths, int width, qint64 budget = kPixelBudget,
                   const std::function<bool()>& cancelled = {});

} // namespace vorlik::slicer
