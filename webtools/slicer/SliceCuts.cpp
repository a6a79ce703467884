#include "webtools/slicer/SliceCuts.h"

#include <algorithm>
#include <cstdint>

namespace vorlik::slicer {

bool isQuietRow(const QImage& picture, int y, int tolerance) {
    if (y < 0 || y >= picture.height())
        return false;
    const int spread = 2 * tolerance;
    const auto* px = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
    const int width = picture.width();
    if (picture.depth() != 32 || width == 0)
        return false;
    // Each channel's lowest and highest value so far; the row ends as soon as one spreads too far.
    int lo[4], hi[4];
    for (int c = 0; c < 4; ++c)
        lo[c] = hi[c] = int((px[0] >> (8 * c)) & 0xFF);
    const bool alpha = picture.hasAlphaChannel();
    for (int x = 1; x < width; ++x) {
        const std::uint32_t p = px[x];
        if (p == px[x - 1])
            continue;
        for (int c = 0; c < (alpha ? 4 : 3); ++c) {
            const int v = int((p >> (8 * c)) & 0xFF);
            lo[c] = std::min(lo[c], v);
            hi[c] = std::max(hi[c], v);
            if (hi[c] - lo[c] > spread)
                return false;
        }
    }
    return true;
}

std::vector<bool> quietRows(const QImage& picture, int tolerance) {
    std::vector<bool> quiet(size_t(std::max(0, picture.height())));
    for (int y = 0; y < picture.height(); ++y)
        quiet[size_t(y)] = isQuietRow(picture, y, tolerance);
    return quiet;
}

namespace {

template <class IsQuiet> QList<Cut> cutsBy(int height, int maxHeight, IsQuiet quiet) {
    QList<Cut> cuts;
    maxHeight = std::max(1, maxHeight);
    const int reach = maxHeight / 4;
    for (int top = 0; height - top > maxHeight;) {
        const int limit = top + maxHeight;
        Cut cut{limit, true};
        for (int row = limit; row >= limit - reach && row > top; --row)
            if (quiet(row)) {
                cut = Cut{row, false};
                break;
            }
        cuts.append(cut);
        top = cut.row;
    }
    return cuts;
}

} // namespace

QList<Cut> autoCuts(const QImage& picture, int maxHeight, int tolerance) {
    return cutsBy(picture.height(), maxHeight, [&](int row) { return isQuietRow(picture, row, tolerance); });
}

QList<Cut> autoCuts(const std::vector<bool>& quiet, int maxHeight) {
    return cutsBy(int(quiet.size()), maxHeight, [&](int row) { return quiet[size_t(row)]; });
}

int snap(const std::vector<bool>& quiet, int row, int distance) {
    const int height = int(quiet.size());
    for (int d = 0; d <= distance; ++d)
        for (int r : {row - d, row + d})
            if (r > 0 && r < height && quiet[size_t(r)])
                return r;
    return row;
}

QList<Cut> cutsAt(const QList<int>& rows, const std::vector<bool>& quiet) {
    QList<Cut> cuts;
    for (int row : rows)
        cuts.append(Cut{row, !(row >= 0 && size_t(row) < quiet.size() && quiet[size_t(row)])});
    return cuts;
}

QList<int> rowsOf(const QList<Cut>& cuts) {
    QList<int> rows;
    for (const Cut& c : cuts)
        rows.append(c.row);
    return rows;
}

QList<int> cleanRows(QList<int> rows, int height) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.removeIf([height](int r) { return r <= 0 || r >= height; });
    return rows;
}

QList<Slice> slicesOf(int height, const QList<int>& cuts, const QList<Area>& areas) {
    QList<Slice> slices;
    int top = 0;
    for (int cut : cleanRows(cuts, height)) {
        slices.append(Slice{top, cut - top, {}});
        top = cut;
    }
    if (height > top)
        slices.append(Slice{top, height - top, {}});
    for (const Area& a : areas)
        for (Slice& s : slices) {
            const int from = std::max(a.y, s.top), to = std::min(a.y + a.height, s.top + s.height);
            if (to <= from)
                continue;
            Area part = a;
            part.y = from - s.top;
            part.height = to - from;
            s.areas.append(part);
        }
    return slices;
}

} // namespace vorlik::slicer
