#include "generators/hotspot/HotSpotMap.h"

#include "framework/Services.h"
#include "framework/Text.h"
#include "generators/fullscreen/UniversalFullScreen.h"
#include "generators/video/HotSpotBorderRemover.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace vorlik::hotspot {
namespace {

const QString kLineEnd = QStringLiteral("\r\n");
const QStringList kTargets = {QString(), QStringLiteral("_blank"), QStringLiteral("_self"), QStringLiteral("_parent"),
                              QStringLiteral("_top")};

// The inline style the border remover gives every area tag, so that a generated map and a map passed
// through 消除热点边框 look the same when clicked.
QString noOutlineAttribute() {
    QString style = video::HotSpotBorderRemover::kNoOutline;
    return style.remove(QStringLiteral("<area "));
}

// A double quote would end the attribute early; everything else the seller typed stays as typed.
QString attribute(const QString& value) {
    return QString(value).replace(u'"', QStringLiteral("&quot;"));
}

QString decodeEntities(QString value) {
    return value.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// Records of comma-separated fields; fields in double quotes may hold commas, line breaks and doubled
// quotes. Each record keeps the line it starts on.
struct Record {
    int line = 0;
    QStringList fields;
};

std::optional<QList<Record>> splitCsv(const QString& text, QString* error) {
    QList<Record> records;
    Record current{1, {}};
    QString field;
    bool quoted = false, fieldStarted = false;
    int line = 1;
    auto endRecord = [&] {
        if (fieldStarted || !current.fields.isEmpty() || !field.isEmpty())
            current.fields.append(field);
        if (!(current.fields.size() == 1 && current.fields.first().trimmed().isEmpty()) && !current.fields.isEmpty())
            records.append(current);
        current = Record{line, {}};
        field.clear();
        fieldStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
        } else if (c == u'"' && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            current.fields.append(field);
            field.clear();
            fieldStarted = true;
        } else if (c == u'\n') {
            ++line;
            endRecord();
        } else if (c != u'\r') {
            field += c;
        }
    }
    if (quoted) {
        *error = QStringLiteral("第%1行的引号没有结束").arg(current.line);
        return std::nullopt;
    }
    endRecord();
    return records;
}

QString csvField(const QString& value) {
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r') &&
        value.trimmed() == value)
        return value;
    return u'"' + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A size box: a whole number of pixels above 0, or nothing.
std::optional<int> pixels(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? std::optional<int>(value) : std::nullopt;
}

QHash<QString, QString> attributes(const QString& tagBody) {
    static const QRegularExpression attr(
        QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"));
    QHash<QString, QString> values;
    for (auto it = attr.globalMatch(tagBody); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(1).toLower();
        if (!values.contains(name))
            values.insert(name, decodeEntities(m.captured(2) + m.captured(3) + m.captured(4)));
    }
    return values;
}

} // namespace

std::optional<QString> HotSpotMap::webAddress(const QString& typed) {
    QString address = typed.trimmed();
    if (address.isEmpty())
        return std::nullopt;
    static const QRegularExpression otherScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d)"));
    if (address.startsWith(QStringLiteral("//")))
        address.prepend(QStringLiteral("https:"));
    else if (!address.contains(QStringLiteral("://")) && !otherScheme.match(address).hasMatch())
        address.prepend(QStringLiteral("https://"));
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return address;
}

QString HotSpotMap::areaTag(const Area& a, const QString& link) {
    QString tag = QStringLiteral("<area shape=\"rect\" coords=\"%1,%2,%3,%4\" href=\"")
                      .arg(a.x)
                      .arg(a.y)
                      .arg(a.x + a.width)
                      .arg(a.y + a.height) +
                  attribute(link) + u'"';
    if (!a.target.isEmpty())
        tag += QStringLiteral(" target=\"") + a.target + u'"';
    if (!a.title.isEmpty())
        tag += QStringLiteral(" title=\"") + attribute(a.title) + u'"';
    return tag + u' ' + noOutlineAttribute() + u'>';
}

std::optional<QList<Area>> HotSpotMap::readAreas(const QString& csv, QString* error) {
    const auto records = splitCsv(csv, error);
    if (!records)
        return std::nullopt;
    QList<Area> areas;
    for (qsizetype r = 0; r < records->size(); ++r) {
        const Record& record = records->at(r);
        const QStringList& f = record.fields;
        if (r == 0 && f.first().trimmed().compare(QStringLiteral("x"), Qt::CaseInsensitive) == 0)
            continue; // the column names
        if (f.size() < 5 || f.size() > 7) {
            *error = QStringLiteral("第%1行应为 x,y,宽度,高度,链接[,打开方式][,标题]").arg(record.line);
            return std::nullopt;
        }
        int numbers[4];
        for (int k = 0; k < 4; ++k) {
            bool ok = false;
            numbers[k] = f[k].trimmed().toInt(&ok);
            if (!ok) {
                *error = QStringLiteral("第%1行的位置和尺寸只能是整数").arg(record.line);
                return std::nullopt;
            }
        }
        Area area{numbers[0], numbers[1], numbers[2], numbers[3], f[4].trimmed(), f.value(5).trimmed(), f.value(6)};
        if (!kTargets.contains(area.target)) {
            *error = QStringLiteral("第%1行的打开方式只能是 _blank、_self、_parent、_top 或不填").arg(record.line);
            return std::nullopt;
        }
        areas.append(area);
    }
    return areas;
}

QString HotSpotMap::writeAreas(const QList<Area>& areas) {
    QStringList lines;
    for (const Area& a : areas)
        lines.append(QString(QStringLiteral("%1,%2,%3,%4,").arg(a.x).arg(a.y).arg(a.width).arg(a.height) +
                             csvField(a.link) + u',' + a.target + u',' + csvField(a.title)));
    return lines.join(u'\n');
}

ImportedMap HotSpotMap::importCode(const QString& code) {
    static const QRegularExpression tag(QStringLiteral("<(img|area)\\b([^>]*)>"),
                                        QRegularExpression::CaseInsensitiveOption);
    ImportedMap map;
    bool pictureWithMap = false;
    int number = 0;
    for (auto it = tag.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const QHash<QString, QString> attrs = attributes(m.captured(2));
        if (m.captured(1).compare(QStringLiteral("img"), Qt::CaseInsensitive) == 0) {
            // The picture the map belongs to wins over any other picture in the code.
            const bool hasMap = attrs.contains(QStringLiteral("usemap"));
            if (!pictureWithMap && (hasMap || map.picture.isEmpty())) {
                map.picture = attrs.value(QStringLiteral("src")).trimmed();
                map.width = pixels(attrs.value(QStringLiteral("width"))).value_or(0);
                map.height = pixels(attrs.value(QStringLiteral("height"))).value_or(0);
                pictureWithMap = hasMap;
            }
            continue;
        }
        ++number;
        const QString shape = attrs.value(QStringLiteral("shape")).trimmed().toLower();
        if (!shape.isEmpty() && shape != u"rect" && shape != u"rectangle") { // a rectangle when it says nothing
            map.skipped.append(QStringLiteral("第%1个热区是 %2 形状，只能导入矩形，已跳过").arg(number).arg(shape));
            continue;
        }
        const QStringList coords = attrs.value(QStringLiteral("coords")).split(u',');
        double c[4] = {};
        bool ok = coords.size() == 4;
        for (int k = 0; ok && k < 4; ++k)
            c[k] = coords[k].trimmed().toDouble(&ok);
        if (!ok) {
            map.skipped.append(QStringLiteral("第%1个热区的坐标无法读取，已跳过").arg(number));
            continue;
        }
        const int x1 = int(std::lround(std::min(c[0], c[2]))), x2 = int(std::lround(std::max(c[0], c[2])));
        const int y1 = int(std::lround(std::min(c[1], c[3]))), y2 = int(std::lround(std::max(c[1], c[3])));
        map.areas.append(Area{x1, y1, x2 - x1, y2 - y1, attrs.value(QStringLiteral("href")).trimmed(),
                              attrs.value(QStringLiteral("target")).trimmed(), attrs.value(QStringLiteral("title"))});
    }
    return map;
}

Outcome HotSpotMap::generate(const FormState& form, Services& services) {
    m_refusedArea = -1;
    text::Lcg rng(services.tickCount() + 7919u * m_draws++);
    const QString name = text::randomClassName(kNamePrefix, rng);

    if (form.text(kPicture).trimmed().isEmpty())
        return Outcome::refuse(QStringLiteral("请输入图片地址"), kPicture);
    const auto picture = webAddress(form.text(kPicture));
    if (!picture)
        return Outcome::refuse(QStringLiteral("图片地址只能是 http:// 或 https:// 开头的网络地址"), kPicture);
    for (const QString& box : {kWidth, kHeight})
        if (!form.text(box).trimmed().isEmpty() && !pixels(form.text(box)))
            return Outcome::refuse((box == kWidth ? QStringLiteral("图片宽度") : QStringLiteral("图片高度")) +
                                       QStringLiteral("只能是大于0的整数（像素）"),
                                   box);
    const auto width = pixels(form.text(kWidth));
    const auto height = pixels(form.text(kHeight));
    if (!width || !height)
        return Outcome::refuse(QStringLiteral("图片还没有载入，无法得知图片的尺寸，请检查图片地址"), kPicture);

    QString error;
    const auto areas = readAreas(form.text(kAreas), &error);
    if (!areas)
        return Outcome::refuse(QStringLiteral("热区数据有误：") + error, kCanvas);
    if (areas->isEmpty())
        return Outcome::refuse(QStringLiteral("请先在图片上按住鼠标拖动，画出至少一个热区"), kCanvas);

    QStringList tags;
    for (qsizetype i = 0; i < areas->size(); ++i) {
        const Area& a = areas->at(i);
        const QString which = QStringLiteral("第%1个热区").arg(i + 1);
        m_refusedArea = int(i);
        if (a.width < 1 || a.height < 1)
            return Outcome::refuse(which + QStringLiteral("的宽度和高度至少为1像素"), kCanvas);
        if (a.x < 0 || a.y < 0 || a.x + a.width > *width || a.y + a.height > *height)
            return Outcome::refuse(
                which + QStringLiteral("超出了图片范围（图片为 %1×%2 像素）").arg(*width).arg(*height), kCanvas);
        if (a.link.trimmed().isEmpty())
            return Outcome::refuse(QStringLiteral("请输入") + which + QStringLiteral("的链接地址"), kLink);
        const auto link = webAddress(a.link);
        if (!link)
            return Outcome::refuse(which + QStringLiteral("的链接地址只能是 http:// 或 https:// 开头的网络地址"),
                                   kLink);
        tags.append(areaTag(a, *link));
    }
    m_refusedArea = -1;

    QString code = QStringLiteral("<img src=\"") + attribute(*picture) +
                   QStringLiteral("\" width=\"%1\" height=\"%2\" usemap=\"#").arg(*width).arg(*height) + name +
                   QStringLiteral("\" border=\"0\">") + kLineEnd + QStringLiteral("<map name=\"") + name +
                   QStringLiteral("\">") + kLineEnd + tags.join(kLineEnd) + kLineEnd + QStringLiteral("</map>");

    if (form.checked(kFullScreen)) {
        // The full-width container of 通用全屏代码, centred by half the picture's width. The map goes in
        // after the container is filled, so that words of the container's template in a title stay as typed.
        const QString stand = QStringLiteral("<!--hotspot-map-->");
        FormState wrap;
        wrap.setText(QStringLiteral("宽度编辑框1"), QString::number(*width));
        wrap.setText(QStringLiteral("高度编辑框2"), QString::number(*height));
        wrap.setText(QStringLiteral("全屏代码内容编辑框"), stand);
        wrap.setText(QStringLiteral("消除间距"), QStringLiteral("0"));
        const Outcome wrapped = fullscreen::UniversalFullScreen().generate(wrap);
        if (wrapped.refused() || !wrapped.clipboard)
            return wrapped;
        code = QString(*wrapped.clipboard).replace(stand, code);
    }
    return Outcome::deliver(code, QStringLiteral("生成热区代码并复制成功！快CTRL+V粘贴到店铺吧！"));
}

} // namespace vorlik::hotspot
