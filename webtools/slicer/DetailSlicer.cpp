#include "webtools/slicer/DetailSlicer.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace vorlik::slicer {
namespace {

std::optional<int> whole(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

std::optional<QList<int>> DetailSlicer::parseCuts(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[,，\\s]+"));
    QList<int> rows;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
        const auto row = whole(part);
        if (!row)
            return std::nullopt;
        rows.append(*row);
    }
    return rows;
}

QString DetailSlicer::writeCuts(const QList<int>& rows) {
    QStringList parts;
    for (int r : rows)
        parts.append(QString::number(r));
    return parts.join(u',');
}

std::optional<Outcome> DetailSlicer::read(const FormState& form, SlicerSettings* s) {
    s->files.clear();
    for (const QString& line : form.text(kFiles).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            s->files.append(line.trimmed());
    if (s->files.isEmpty())
        return Outcome::refuse(QStringLiteral("请先添加图片"), kFiles);

    const QString width = form.text(kWidth);
    s->width = width == kOwnWidth || width.isEmpty() ? 0 : whole(width).value_or(-1);
    if (s->width < 0 || (s->width > 0 && !std::count(std::begin(kWidths), std::end(kWidths), s->width)))
        return Outcome::refuse(QStringLiteral("宽度只能是 750、790、950、990、1920 或第一张图的宽度"), kWidth);

    const auto max = whole(form.text(kMaxHeight));
    if (!max || *max < kMinMaxHeight || *max > kMaxMaxHeight)
        return Outcome::refuse(QStringLiteral("每片最大高度只能是 %1 到 %2 之间的整数（像素）").arg(kMinMaxHeight).arg(kMaxMaxHeight),
                               kMaxHeight);
    s->maxHeight = *max;

    s->cuts.reset();
    if (!form.text(kCuts).trimmed().isEmpty()) {
        s->cuts = parseCuts(form.text(kCuts));
        if (!s->cuts)
            return Outcome::refuse(QStringLiteral("切线位置只能是用逗号隔开的整数（像素）"), kCuts);
    }

    QString error;
    const auto areas = hotspot::HotSpotMap::readAreas(form.text(kAreas), &error);
    if (!areas)
        return Outcome::refuse(QStringLiteral("热区数据有误：") + error, kCanvas);
    s->areas = *areas;

    s->output.png = form.checked(kPng);
    const auto quality = whole(form.text(kQuality));
    if (!s->output.png && (!quality || *quality < 1 || *quality > 100))
        return Outcome::refuse(QStringLiteral("JPEG 质量只能是 1 到 100 之间的整数"), kQuality);
    s->output.quality = quality.value_or(kDefaultQuality);
    s->output.title = QFileInfo(s->files.first()).completeBaseName();
    s->folder = form.text(kFolder).trimmed();
    return std::nullopt;
}

Outcome DetailSlicer::codeOutcome(QSize size, const QList<int>& cuts, const SlicerSettings& settings) {
    if (const QString refusal = areasRefusal(settings.areas, size); !refusal.isEmpty())
        return Outcome::refuse(refusal, kCanvas);
    const QList<Slice> slices = slicesOf(size.height(), cuts, settings.areas);
    return Outcome::deliver(sliceCode(slices, size.width(), settings.output), kCopied);
}

std::optional<Outcome> DetailSlicer::plan(const SlicerSettings& settings, SlicePlan* plan) {
    plan->picture = stitch(settings.files, settings.width);
    if (!plan->picture.ok())
        return Outcome::refuse(plan->picture.refusal, kFiles, MessageIcon::Warning);
    const QImage& image = plan->picture.image;
    if (settings.cuts) {
        const QList<int> rows = cleanRows(*settings.cuts, image.height());
        if (rows.size() != settings.cuts->size())
            return Outcome::refuse(QStringLiteral("切线位置要在 1 到 %1 之间，且不能重复").arg(image.height() - 1), kCuts);
        std::vector<bool> quiet(size_t(image.height()));
        for (int r : rows)
            quiet[size_t(r)] = isQuietRow(image, r);
        plan->cuts = cutsAt(rows, quiet);
    } else {
        plan->cuts = autoCuts(image, settings.maxHeight);
    }
    if (const QString refusal = areasRefusal(settings.areas, image.size()); !refusal.isEmpty())
        return Outcome::refuse(refusal, kCanvas);
    plan->slices = slicesOf(image.height(), rowsOf(plan->cuts), settings.areas);
    return std::nullopt;
}

Outcome DetailSlicer::generate(const FormState& form) const {
    SlicerSettings settings;
    if (auto refusal = read(form, &settings))
        return *refusal;
    SlicePlan made;
    if (auto refusal = plan(settings, &made))
        return *refusal;
    Outcome o = Outcome::deliver(sliceCode(made.slices, made.picture.image.width(), settings.output), kCopied);
    for (const QString& problem : made.picture.problems)
        o.note(problem);
    return o;
}

QString DetailSlicer::defaultFolder(const QStringList& files) {
    QString name = files.isEmpty() ? QString() : QFileInfo(files.first()).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("详情切片");
    return QDir(platform::desktopDir()).filePath(name);
}

Outcome DetailSlicer::exportOutcome(const ExportResult& result, const QString& folder) {
    if (result.cancelled) {
        Outcome o;
        o.messages.append(Message{QStringLiteral("已取消导出，没有留下任何文件。")});
        return o;
    }
    if (!result.ok())
        return Outcome::refuse(result.error, kFolder, MessageIcon::Warning);
    QStringList large;
    for (const SliceFile& f : result.files)
        if (f.tooLarge())
            large.append(f.name);
    QString text = QStringLiteral("导出切片成功！共 %1 片，已保存到“%2”。").arg(result.files.size()).arg(QDir::toNativeSeparators(folder));
    if (!large.isEmpty())
        text += QStringLiteral("\n%1 超过 3MB，图片空间不能上传，请降低 JPEG 质量或减小每片最大高度。").arg(large.join(QStringLiteral("、")));
    Outcome o;
    o.messages.append(Message{text, QStringLiteral("信息："), large.isEmpty() ? MessageIcon::None : MessageIcon::Warning});
    return o;
}

} // namespace vorlik::slicer
