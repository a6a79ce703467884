#pragma once

#include "generators/hotspot/HotSpotMap.h"

#include <QImage>
#include <QList>

#include <vector>

namespace vorlik::slicer {

using hotspot::Area;

inline constexpr int kDefaultMaxHeight = 1500;
inline constexpr int kMinMaxHeight = 100;
inline constexpr int kMaxMaxHeight = 5000;
// How far each channel of a quiet row may stray from one colour (the plain band of a designed page,
// with the noise a JPEG leaves in it).
inline constexpr int kQuietTolerance = 6;
// A dragged cut snaps to the nearest quiet row this close.
inline constexpr int kSnapDistance = 6;

// A cut is a row of the long picture: the slice above ends just before it, the next slice begins with it.
struct Cut {
    int row = 0;
    bool throughContent = false; // no quiet row was found near the maximum: it runs through the picture

    friend bool operator==(const Cut&, const Cut&) = default;
};

// One slice of the long picture: rows [top, top + height).
struct Slice {
    int top = 0;
    int height = 0;
    QList<Area> areas; // in the slice's own pixels

    friend bool operator==(const Slice&, const Slice&) = default;
};

// Whether every pixel of row `y` lies within `tolerance` of one colour, channel by channel.
bool isQuietRow(const QImage& picture, int y, int tolerance = kQuietTolerance);

// Which rows of the picture are quiet, one entry a row.
std::vector<bool> quietRows(const QImage& picture, int tolerance = kQuietTolerance);

// The automatic cuts: for each slice, the lowest quiet row at or above its maximum height, searched
// upward over at most a quarter of the maximum; where none is, a cut at the maximum, marked as running
// through content. No slice is taller than `maxHeight`.
QList<Cut> autoCuts(const QImage& picture, int maxHeight, int tolerance = kQuietTolerance);
// The same over rows already known to be quiet (the window keeps them).
QList<Cut> autoCuts(const std::vector<bool>& quiet, int maxHeight);

// The nearest quiet row within `distance` of `row`, or `row` itself when none is.
int snap(const std::vector<bool>& quiet, int row, int distance = kSnapDistance);

// Cuts set by hand, marked as running through content where their row is not quiet.
QList<Cut> cutsAt(const QList<int>& rows, const std::vector<bool>& quiet);

// The rows of the cuts.
QList<int> rowsOf(const QList<Cut>& cuts);

// Rows sorted, doubles and rows outside (0, height) left out.
QList<int> cleanRows(QList<int> rows, int height);

// The slices the cuts make of a picture `height` rows tall, each area cut into one part for each slice
// it covers (same link, target and title).
QList<Slice> slicesOf(int height, const QList<int>& cuts, const QList<Area>& areas = {});

} // namespace vorlik::slicer
