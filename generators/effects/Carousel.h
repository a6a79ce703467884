#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <optional>

namespace vorlik {
class Services;
}

namespace vorlik::effects {

// An image carousel of two to five slides on the shop page's own Carousel widget, with square-block or
// thumbnail handles, arrows and an optional fixed layer laid over it. One template per slide count and
// handle style comes from the template server at every generation.
class Carousel {
public:
    static inline const QString kTabs = QStringLiteral("高级选择夹1");
    static constexpr int kFixedLayerPage = 1;
    // The thumbnails of the templates are this wide; their height follows the slide's proportions.
    static constexpr int kThumbnailWidth = 130;

    // round(h × 130 ÷ w) on the widths cut to whole numbers; "55" for 950 × 400.
    static QString thumbnailHeight(const QString& width, const QString& height);
    // Half the width as typed (not cut): "475" for 950, "475.5" for 951.
    static QString offsetValue(const QString& width);

    std::optional<Outcome> check(const FormState& form) const;
    QString templatePath(const FormState& form) const;
    // Fills a fetched template; an empty one means the fetch failed and nothing is delivered.
    Outcome fill(const FormState& form, QString code) const;
    // Fetches the template and fills it, for a form that check() let through; blocks while fetching.
    Outcome run(const FormState& form, Services& services) const;

    // The fixed layer's block, built from its template as the form says.
    static QString fixedLayerBlock(const FormState& form);
    static int slideCount(const FormState& form); // 0 when no count is selected
};

// The carousel's fields kept in 数据保存/lunbo1.ini of the program's folder, section "全屏轮播".
namespace carousel_data {

QString filePath(const QString& programDir);

// Writes the twenty fields; says so when the file could not be written.
Outcome save(const FormState& form, const QString& programDir);
// Reads the twenty fields back as edits of the form; a missing or damaged file changes nothing and says so.
Outcome load(const QString& programDir);

// A value on one INI line and back: line breaks (and the backslashes that would read as one) are
// escaped. Only files marked as written this way are unescaped on loading; others read as written.
QString escape(const QString& value);
QString unescape(const QString& stored);

} // namespace carousel_data

} // namespace vorlik::effects
