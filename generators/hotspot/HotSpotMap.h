#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

namespace vorlik {
class Services;
}

namespace vorlik::hotspot {

// What a click on an area does. Each kind but the plain link takes its address from the tool that
// writes that link on its own (旺旺代码生成, 添加购物车, 二维码/收藏, 无线优惠券链接).
enum class Kind { Link, Chat, Cart, ShopFavourite, ItemFavourite, Coupon, Anchor };

// One clickable rectangle of an image map, in picture pixels.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    // The kind's value: the address (链接), the account (旺旺), the item address (加入购物车), the shop or
    // item address or its id (收藏店铺 / 收藏宝贝), the coupon address (优惠券), the anchor's name (锚点).
    QString link;
    QString target; // "_blank" opens a new window; empty leaves the attribute out
    QString title;
    Kind kind = Kind::Link;
    bool secondStyle = false; // 旺旺: the status picture's second style

    friend bool operator==(const Area&, const Area&) = default;
};

// What pasted hot-spot code holds: the picture, its stated size, its rectangles and how it was written.
struct ImportedMap {
    QString picture;
    int width = 0, height = 0; // 0 when the code does not say
    QList<Area> areas;
    QStringList skipped; // one line per area left out (a shape other than a rectangle, bad coordinates)
    QStringList notes;   // areas taken as they are but worth a look (outside the picture, overlapping, odd links)
    QString mode;        // an item of 写法
    QString layout;      // an item of 布局
    bool fullScreen = false; // the full-width container around a picture of its own size

    // The controls of the tool that give this code back, as NAME=VALUE pairs (what the history's
    // restore and the command line enter); nothing when the code holds no hot spots. The areas are in
    // the code's pixels: for code made for a layout of another width than the picture's, entering the
    // code itself into 导入热区代码编辑框 (after 图片地址) lets the window measure them on the picture.
    QList<std::pair<QString, QString>> formValues() const;
};

// Hot-spot code for a picture with rectangles drawn on it: an image map (a picture tag bound to a map
// of area tags, each without the focus outline browsers draw around a clicked hot spot) or, in percent,
// the picture in a positioned box with one positioned link per area, which follows the picture at any
// width. A layout sets the width the picture is shown at and the container around it. The areas
// travel in the form as CSV text (one area a line), so the window and the command line hand over the
// same thing; the picture size comes from the loaded picture or, when it cannot be fetched, from the
// two size boxes.
class HotSpotMap {
public:
    static inline const QString kPicture = QStringLiteral("图片地址");
    static inline const QString kWidth = QStringLiteral("图片宽度");
    static inline const QString kHeight = QStringLiteral("图片高度");
    static inline const QString kAreas = QStringLiteral("热区数据");
    static inline const QString kFullScreen = QStringLiteral("全屏选择框");
    static inline const QString kMode = QStringLiteral("写法");
    static inline const QString kLayout = QStringLiteral("布局");
    static inline const QString kCanvas = QStringLiteral("热区画布");
    static inline const QString kLink = QStringLiteral("热区链接编辑框");
    static inline const QString kImport = QStringLiteral("导入热区代码编辑框");
    static inline const QString kNamePrefix = QStringLiteral("vorlik_requ_");

    // The items of 写法 and 布局; the first of each is the default.
    static inline const QString kImageMap = QStringLiteral("图片映射");
    static inline const QString kPercent = QStringLiteral("百分比定位");
    static QStringList layoutNames();
    // The width a layout shows the picture at; 0 for the picture's own width (or an unknown name).
    static int layoutWidth(const QString& layout);
    // "图片宽 1200 像素，淘宝950 按 950 像素显示……" when the picture's width is not the layout's; else empty.
    static QString widthNote(const QString& layout, int pictureWidth);

    static QString kindName(Kind kind);
    static std::optional<Kind> kindNamed(const QString& name); // a kind's name or its CSV word
    // What the one value box of an area asks for under its kind: "链接地址", "旺旺账号", ...
    static QString valueLabel(Kind kind);
    // Whether the area's own target goes into its link (the chat and cart links bring their own; an
    // anchor opens nothing).
    static bool takesTarget(Kind kind);

    Outcome generate(const FormState& form, Services& services);

    // The area the last refusal of generate() was about (no link, a bad link, outside the picture),
    // counted from 0; -1 when it was about no single area.
    int refusedArea() const { return m_refusedArea; }

    // Whether generating these areas fetches pages (favourite links given by address, whose id is read
    // from the page).
    static bool fetchesPages(const QList<Area>& areas);

    // The code to paste where an anchor area jumps to.
    static QString anchorCode(const QString& name);

    // Areas from CSV lines. Without a header, `x,y,width,height,link[,target][,title]`: links. A first
    // line naming the columns (x, y, width, height and any of link, target, title, kind, account,
    // style, item, shop, coupon, anchor) reads them by name: `kind` names the area's kind and the
    // kind's value is in its column (account, item, shop, item, coupon, anchor), or in `link`.
    // Empty lines are skipped. Nothing on an error, with `error` naming the line.
    static std::optional<QList<Area>> readAreas(const QString& csv, QString* error);
    // Links alone as the headerless lines; any other kind with the named columns.
    static QString writeAreas(const QList<Area>& areas);

    // Reads both forms back: image maps (also ones made elsewhere: rectangles only) and the percent form,
    // the kind of each area from the link its tool writes, the layout from the container.
    static ImportedMap importCode(const QString& code);

    // The area tag of one rectangle with its checked link (see webAddress), as generate() writes it.
    static QString areaTag(const Area& area, const QString& link);

    // The areas of code written for a picture shown at `from` on the picture at its own size `to` (code made
    // for a layout of another width); the edges are scaled, so areas that touched still touch.
    static QList<Area> rescaled(const QList<Area>& areas, QSize from, QSize to);

    // Areas worth a look in a picture of that size (0: unknown): outside it, overlapping one another,
    // a link that is not http(s). One line each, naming the areas.
    static QStringList problems(const QList<Area>& areas, int width, int height);

    // A link or picture address as the snippet needs it: trimmed, "https:" put in front of a
    // scheme-relative "//host" and "https://" in front of a bare "host/path"; nothing for any other
    // scheme or an address without a host.
    static std::optional<QString> webAddress(const QString& typed);

private:
    std::uint32_t m_draws = 0; // several generations in one clock tick still draw different names
    int m_refusedArea = -1;
};

} // namespace vorlik::hotspot
