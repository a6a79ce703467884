#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace vorlik {
class Services;
}

namespace vorlik::hotspot {

// One clickable rectangle of an image map, in picture pixels.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    QString link;
    QString target; // "_blank" opens a new window; empty leaves the attribute out
    QString title;

    friend bool operator==(const Area&, const Area&) = default;
};

// What pasted image-map code holds: the picture, its stated size and its rectangles.
struct ImportedMap {
    QString picture;
    int width = 0, height = 0; // 0 when the code does not say
    QList<Area> areas;
    QStringList skipped; // one line per area left out (a shape other than a rectangle, bad coordinates)
};

// Image-map code for a picture with hot-spot rectangles drawn on it: a picture tag bound to a map of
// area tags, each without the focus outline browsers draw around a clicked hot spot. The areas travel
// in the form as CSV text (one area a line), so the window and the command line hand over the same
// thing; the picture size comes from the loaded picture or, when it cannot be fetched, from the two
// size boxes.
class HotSpotMap {
public:
    static inline const QString kPicture = QStringLiteral("图片地址");
    static inline const QString kWidth = QStringLiteral("图片宽度");
    static inline const QString kHeight = QStringLiteral("图片高度");
    static inline const QString kAreas = QStringLiteral("热区数据");
    static inline const QString kFullScreen = QStringLiteral("全屏选择框");
    static inline const QString kCanvas = QStringLiteral("热区画布");
    static inline const QString kLink = QStringLiteral("热区链接编辑框");
    static inline const QString kImport = QStringLiteral("导入热区代码编辑框");
    static inline const QString kNamePrefix = QStringLiteral("vorlik_requ_");

    Outcome generate(const FormState& form, Services& services);

    // The area the last refusal of generate() was about (no link, a bad link, outside the picture),
    // counted from 0; -1 when it was about no single area.
    int refusedArea() const { return m_refusedArea; }

    // Areas from CSV lines `x,y,width,height,link[,target][,title]`; an optional first line naming the
    // columns is skipped. Empty lines are skipped. Nothing on an error, with `error` naming the line.
    static std::optional<QList<Area>> readAreas(const QString& csv, QString* error);
    static QString writeAreas(const QList<Area>& areas);

    static ImportedMap importCode(const QString& code);

    // The area tag of one rectangle with its checked link (see webAddress), as generate() writes it.
    static QString areaTag(const Area& area, const QString& link);

    // A link or picture address as the snippet needs it: trimmed, "https:" put in front of a
    // scheme-relative "//host" and "https://" in front of a bare "host/path"; nothing for any other
    // scheme or an address without a host.
    static std::optional<QString> webAddress(const QString& typed);

private:
    std::uint32_t m_draws = 0; // several generations in one clock tick still draw different names
    int m_refusedArea = -1;
};

} // namespace vorlik::hotspot
