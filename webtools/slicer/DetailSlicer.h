#pragma once

#include "framework/FormState.h"
#include "framework/Outcome.h"
#include "webtools/slicer/SliceCuts.h"
#include "webtools/slicer/SliceExport.h"
#include "webtools/slicer/SlicePictures.h"

#include <optional>

namespace vorlik::slicer {

// What the form of 详情长图切片 says, read and checked.
struct SlicerSettings {
    QStringList files;
    int width = 0;                     // 0: the first picture's own
    int maxHeight = kDefaultMaxHeight;
    std::optional<QList<int>> cuts;    // set by hand; none: placed automatically
    QList<Area> areas;
    ExportSettings output;
    QString folder;                    // empty: a folder on the desktop named after the first picture
};

// The slices of the long picture at their places, ready to be written.
struct SlicePlan {
    LongPicture picture;
    QList<Cut> cuts;
    QList<Slice> slices;
};

// The long-picture slicer: pictures stitched into one long picture, cut where it is quiet, hot-spot areas
// drawn across it, written as slices and the page that stacks them. The form holds the pictures' files
// one a line, the cut rows and the areas (CSV, as 图片热区 writes them) in boxes the window keeps in
// step with what it shows, which is where the command line puts them too.
class DetailSlicer {
public:
    static inline const QString kFiles = QStringLiteral("图片文件");
    static inline const QString kWidth = QStringLiteral("宽度组合框");
    static inline const QString kMaxHeight = QStringLiteral("最大高度编辑框");
    static inline const QString kCuts = QStringLiteral("切线数据");
    static inline const QString kAreas = QStringLiteral("热区数据");
    static inline const QString kJpeg = QStringLiteral("JPEG单选框");
    static inline const QString kPng = QStringLiteral("PNG单选框");
    static inline const QString kQuality = QStringLiteral("质量编辑框");
    static inline const QString kFolder = QStringLiteral("导出文件夹编辑框");
    static inline const QString kCanvas = QStringLiteral("长图画布");
    static inline const QString kOwnWidth = QStringLiteral("第一张图的宽度");

    static inline const QString kCopied = QStringLiteral("复制代码成功！");

    // The form read and checked; a refusal naming the box to fix otherwise.
    static std::optional<Outcome> read(const FormState& form, SlicerSettings* settings);

    // Cut rows as the form holds them: numbers separated by commas, blanks or line breaks.
    static std::optional<QList<int>> parseCuts(const QString& text);
    static QString writeCuts(const QList<int>& rows);

    // The slice code for a long picture of `size` cut at `cuts`: 复制代码's delivery, or a refusal about
    // the areas. Needs no pixels: the window gives what it shows.
    static Outcome codeOutcome(QSize size, const QList<int>& cuts, const SlicerSettings& settings);

    // Stitches, cuts (the rows by hand, or automatically) and splits the areas; a refusal when nothing can
    // be made. Decodes every picture: run it off the UI thread.
    static std::optional<Outcome> plan(const SlicerSettings& settings, SlicePlan* plan);

    // 复制代码 from the form alone (the command line, the live preview, the history).
    Outcome generate(const FormState& form) const;

    // The folder an export goes to when the form names none.
    static QString defaultFolder(const QStringList& files);
    // 导出切片's report.
    static Outcome exportOutcome(const ExportResult& result, const QString& folder);
};

} // namespace vorlik::slicer
