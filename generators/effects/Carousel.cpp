#include "generators/effects/Carousel.h"

#include "framework/Gbk.h"
#include "framework/Services.h"
#include "framework/Templates.h"
#include "framework/Text.h"
#include "generators/effects/ScriptNumber.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace vorlik::effects {
namespace {

const QString kWidth = QStringLiteral("轮播宽度编辑框");
const QString kHeight = QStringLiteral("轮播高度编辑框");
const QString kNormalColour = QStringLiteral("正常颜色编辑框1");
const QString kActiveColour = QStringLiteral("激活颜色编辑框1");
const QString kLeftArrow = QStringLiteral("左箭头编辑框");
const QString kRightArrow = QStringLiteral("右箭头编辑框");
const QString kTime = QStringLiteral("轮播时间编辑框");
const QString kSpeed = QStringLiteral("轮播速度编辑框");
const QString kFixedOn = QStringLiteral("固定层选择框1");
const QString kFixedLeft = QStringLiteral("固定层居左单选框");
const QString kFixedWidth = QStringLiteral("固定层宽度编辑框");
const QString kFixedDistance = QStringLiteral("固定层距离中间编辑框");
const QString kFixedContent = QStringLiteral("固定层内容编辑框");
const QString kThumbnails = QStringLiteral("缩略图轮播单选框");
const QString kSquares = QStringLiteral("方块轮播单选框");

QString pictureBox(int i) {
    return QStringLiteral("图片地址编辑框") + QString::number(i);
}
QString linkBox(int i) {
    return QStringLiteral("海报链接编辑框") + QString::number(i);
}

Outcome refuseOnFixedLayerPage(const QString& message, const QString& box) {
    Outcome o = Outcome::refuse(message, box);
    o.page = {Carousel::kTabs, Carousel::kFixedLayerPage};
    return o;
}

// The width as the arithmetic sees it: cut toward zero; nothing when it cannot be divided by.
// The width of a full-screen module, the widest a shop page shows.
constexpr int kWidestPage = 1920;

std::optional<double> cutWidth(const QString& width) {
    const double w = std::trunc(text::toNumber(width));
    if (!std::isfinite(w) || w < 1)
        return std::nullopt;
    return w;
}

} // namespace

QString Carousel::thumbnailHeight(const QString& width, const QString& height) {
    const auto w = cutWidth(width);
    if (!w)
        return QStringLiteral("0");
    const double h = std::trunc(text::toNumber(height));
    return text::fromNumber(std::round(h * kThumbnailWidth / *w));
}

QString Carousel::offsetValue(const QString& width) {
    if (!cutWidth(width))
        return QStringLiteral("0");
    return text::fromNumber(text::toNumber(width) / 2);
}

int Carousel::slideCount(const FormState& form) {
    const char16_t* radios[] = {u"两屏单选框", u"三屏单选框", u"四屏单选框", u"五屏单选框"};
    for (int i = 0; i < 4; ++i)
        if (form.checked(QString::fromUtf16(radios[i])))
            return i + 2;
    return 0;
}

std::optional<Outcome> Carousel::check(const FormState& form) const {
    if (form.text(kWidth).isEmpty())
        return Outcome::refuse(QStringLiteral("请输入轮播宽度"), kWidth);
    // The thumbnail height divides by the width: a width without a whole number in it cannot work.
    if (!cutWidth(form.text(kWidth)))
        return Outcome::refuse(QStringLiteral("轮播宽度请输入大于0的数字"), kWidth);
    // No shop page is wider than a full-screen module: 99999 is a slip of the keyboard.
    if (*cutWidth(form.text(kWidth)) > kWidestPage)
        return Outcome::refuse(QStringLiteral("轮播宽度请输入 1 到 %1 之间的数字（店铺页面最宽 %1 像素）").arg(kWidestPage),
                               kWidth);
    const std::pair<const QString&, const char16_t*> common[] = {
        {kHeight, u"请输入轮播高度"},
        {kNormalColour, u"请输入控制柄正常颜色值"},
        {kActiveColour, u"请输入控制柄激活颜色值"},
        {kLeftArrow, u"请左箭头图片链接"},
        {kRightArrow, u"请右箭头图片链接"},
        {kTime, u"请轮播时间"},
        {kSpeed, u"请轮播速度"},
    };
    for (const auto& [box, message] : common)
        if (form.text(box).isEmpty())
            return Outcome::refuse(QString::fromUtf16(message), box);
    // Both go into the widget's settings, where "5秒" would stop the carousel on the page.
    if (!scriptNumber(form.text(kTime)))
        return Outcome::refuse(QStringLiteral("轮播时间只能填数字（单位秒，如 5）"), kTime);
    if (!scriptNumber(form.text(kSpeed)))
        return Outcome::refuse(QStringLiteral("速度只能填数字（单位秒，如 0.5）"), kSpeed);

    if (form.checked(kFixedOn)) {
        if (form.text(kFixedWidth).isEmpty())
            return refuseOnFixedLayerPage(QStringLiteral("请输入固定层宽度"), kFixedWidth);
        if (form.text(kFixedDistance).isEmpty())
            return refuseOnFixedLayerPage(QStringLiteral("请输入固定层距离中间"), kFixedDistance);
        if (form.text(kFixedContent).isEmpty()) {
            // The content box is asked for on its page, turned to before the message.
            Outcome o = refuseOnFixedLayerPage(QStringLiteral("请输入固定层内容"), kFixedContent);
            o.pageBeforeMessages = true;
            return o;
        }
    }

    const int slides = slideCount(form);
    if (slides == 0) {
        Outcome nothing; // no slide count chosen: the click does nothing
        nothing.kind = Outcome::Kind::Refusal;
        return nothing;
    }
    for (int i = 1; i <= slides; ++i) {
        if (form.text(pictureBox(i)).isEmpty())
            return Outcome::refuse(QStringLiteral("请输入图片地址") + QString::number(i), pictureBox(i));
        if (form.text(linkBox(i)).isEmpty())
            return Outcome::refuse(QStringLiteral("请输入链接") + QString::number(i), linkBox(i));
    }
    if (!form.checked(kThumbnails) && !form.checked(kSquares)) {
        Outcome nothing;
        nothing.kind = Outcome::Kind::Refusal;
        return nothing;
    }
    return std::nullopt;
}

QString Carousel::templatePath(const FormState& form) const {
    const QString style = form.checked(kSquares) ? QStringLiteral("fangxing") : QStringLiteral("suoluetu");
    return QStringLiteral("/ruanjian/1.9/lunbo%1_%2.txt").arg(slideCount(form)).arg(style);
}

QString Carousel::fixedLayerBlock(const FormState& form) {
    // While the layer is on, its height box shows a copy of the carousel height.
    text::Words words = {{QStringLiteral("固定层宽度"), form.text(kFixedWidth)},
                         {QStringLiteral("固定层高度"), form.text(kHeight)},
                         {QStringLiteral("固定层距离中间"), form.text(kFixedDistance)}};
    if (form.checked(kFixedLeft))
        words += {{QStringLiteral("right:auto"), QStringLiteral("left:auto")},
                  {QStringLiteral("left:50%"), QStringLiteral("right:50%")},
                  {QStringLiteral("margin-left"), QStringLiteral("margin-right")}};
    words.append({QStringLiteral("固定层内容"), form.text(kFixedContent)});
    return text::fill(templates::load(QStringLiteral("lunbo_gudingceng.txt")), words);
}

Outcome Carousel::run(const FormState& form, Services& services) const {
    return fill(form, services.remoteText(templatePath(form)));
}

Outcome Carousel::fill(const FormState& form, QString code) const {
    if (code.isEmpty())
        return Outcome::templateUnavailable();
    text::Words words;
    if (form.checked(kThumbnails))
        words.append({QStringLiteral("缩略图高度"), thumbnailHeight(form.text(kWidth), form.text(kHeight))});

    QString effect = QStringLiteral("scrollx");
    if (form.checked(QStringLiteral("无效果单选框")))
        effect = QStringLiteral("none");
    else if (form.checked(QStringLiteral("上下轮播单选框")))
        effect = QStringLiteral("scrolly");
    else if (form.checked(QStringLiteral("渐变轮播单选框")))
        effect = QStringLiteral("fade");
    const bool arrows = form.checked(QStringLiteral("箭头显示单选框"));

    words += {{QStringLiteral("宽度"), form.text(kWidth)},
              {QStringLiteral("高度"), form.text(kHeight)},
              {QStringLiteral("正常颜色"), form.text(kNormalColour)},
              {QStringLiteral("激活颜色"), form.text(kActiveColour)},
              {QStringLiteral("偏移值"), offsetValue(form.text(kWidth))},
              {QStringLiteral("scrollx"), effect},
              {QStringLiteral("是否显示"), arrows ? QStringLiteral("block") : QStringLiteral("none")},
              {QStringLiteral("固定层内容"), form.checked(kFixedOn) ? fixedLayerBlock(form) : QString()}};
    // The fixed layer is in before the slide, arrow, time and speed words, which leave it as built:
    // the seller's layer HTML comes out as typed ("活动时间" stays "活动时间").
    const int slides = slideCount(form);
    for (int i = 1; i <= slides; ++i)
        words += {{QStringLiteral("图片") + QString::number(i), form.text(pictureBox(i))},
                  {QStringLiteral("链接") + QString::number(i), form.text(linkBox(i))}};
    words += {{QStringLiteral("上一页图片"), form.text(kLeftArrow)},
              {QStringLiteral("下一页图片"), form.text(kRightArrow)},
              {QStringLiteral("时间"), scriptNumber(form.text(kTime)).value_or(QString())},
              {QStringLiteral("速度"), scriptNumber(form.text(kSpeed)).value_or(QString())}};
    code = text::fill(code, words);

    Outcome done = Outcome::deliver(code, QStringLiteral("快放到店铺看看效果吧！"));
    done.messages.first().caption = QStringLiteral("生成轮播并复制成功！");
    return done;
}

namespace carousel_data {
namespace {

const QString kSection = QStringLiteral("全屏轮播");
// Files whose values are escaped say so: "格式=2" in the section. A file without it (written before, or
// by another program) holds every value on its line as it is, a "C:\\new" path included.
const QString kFormatKey = QStringLiteral("格式");
const QString kEscapedFormat = QStringLiteral("2");

// Key -> field, in the order of the file.
QList<std::pair<QString, QString>> fields() {
    QList<std::pair<QString, QString>> all = {
        {QStringLiteral("宽度"), kWidth},
        {QStringLiteral("高度"), kHeight},
        {QStringLiteral("正常颜色"), kNormalColour},
        {QStringLiteral("激活颜色"), kActiveColour},
        {QStringLiteral("左箭头"), kLeftArrow},
        {QStringLiteral("右箭头"), kRightArrow},
        {QStringLiteral("时间"), kTime},
        {QStringLiteral("速度"), kSpeed},
    };
    for (int i = 1; i <= 5; ++i) {
        all.append({QStringLiteral("图片") + QString::number(i), pictureBox(i)});
        all.append({QStringLiteral("链接") + QString::number(i), linkBox(i)});
    }
    all.append({QStringLiteral("距离中间"), kFixedDistance});
    all.append({QStringLiteral("固定层内容"), kFixedContent});
    return all;
}

bool isQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

} // namespace

QString filePath(const QString& programDir) {
    return QDir(programDir).filePath(QStringLiteral("数据保存/lunbo1.ini"));
}

QString escape(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\\') {
            // Only a backslash that would otherwise read as part of an escape is doubled.
            const QChar next = i + 1 < value.size() ? value[i + 1] : QChar();
            const bool ambiguous = next == u'\\' || next == u'r' || next == u'n' || next == u'\r' || next == u'\n';
            out += ambiguous ? QStringLiteral("\\\\") : QStringLiteral("\\");
        } else {
            out += c;
        }
    }
    // The profile routines drop blanks around a value and one pair of quotes around it; a value that
    // would lose something that way is put in quotes, which they take off again.
    const bool blankEdge = !out.isEmpty() && (out.front().isSpace() || out.back().isSpace());
    const bool quoted = out.size() >= 2 && isQuote(out.front()) && out.back() == out.front();
    if (blankEdge || quoted)
        out = u'"' + out + u'"';
    return out;
}

QString unescape(const QString& stored) {
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored[i];
        const QChar next = i + 1 < stored.size() ? stored[i + 1] : QChar();
        if (c == u'\\' && (next == u'\\' || next == u'r' || next == u'n')) {
            out += next == u'r' ? QChar(u'\r') : next == u'n' ? QChar(u'\n') : QChar(u'\\');
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

Outcome save(const FormState& form, const QString& programDir) {
    // The file is GBK: a character it cannot hold would come back as "?", so nothing is written then.
    for (const auto& [key, field] : fields()) {
        const QString value = form.text(field);
        if (gbk::decode(gbk::encode(value)) == value)
            continue;
        Outcome refusal = Outcome::refuse(QStringLiteral("“") + key +
                                              QStringLiteral("”里有无法保存的字符（如表情符号），请删去后再保存"),
                                          field, MessageIcon::Warning);
        const bool onFixedLayerPage = field == kFixedDistance || field == kFixedContent;
        refusal.page = {Carousel::kTabs, onFixedLayerPage ? Carousel::kFixedLayerPage : 0};
        return refusal;
    }
    const QString path = filePath(programDir);
    bool written = QDir().mkpath(QFileInfo(path).absolutePath());
    for (const auto& [key, field] : fields()) {
        if (!written)
            break;
        written = platform::ini::write(path, kSection, key, escape(form.text(field)));
    }
    // Marked last: a file is read as escaped only once every value in it is.
    written = written && platform::ini::write(path, kSection, kFormatKey, kEscapedFormat);
    if (!written)
        return Outcome::refuse(QStringLiteral("保存数据失败！无法写入文件：") + QDir::toNativeSeparators(path),
                               QString(), MessageIcon::Warning);
    Outcome done;
    done.edit(QStringLiteral("轮播保存数据按钮"), QStringLiteral("保存成功"));
    return done;
}

Outcome load(const QString& programDir) {
    const QString path = filePath(programDir);
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        return Outcome::refuse(QStringLiteral("还没有保存过数据，找不到文件：") + shown, QString());

    const QString damaged = QStringLiteral("数据文件已损坏，没有载入任何数据：") + shown;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::refuse(damaged, QString(), MessageIcon::Warning);
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0') || gbk::decode(bytes).contains(QChar::ReplacementCharacter))
        return Outcome::refuse(damaged, QString(), MessageIcon::Warning);

    // All or nothing: a file that lacks a field would leave the form half from the file, half typed.
    const bool escaped = platform::ini::read(path, kSection, kFormatKey) == kEscapedFormat;
    Outcome done;
    for (const auto& [key, field] : fields()) {
        const std::optional<QString> stored = platform::ini::find(path, kSection, key);
        if (!stored)
            return Outcome::refuse(damaged, QString(), MessageIcon::Warning);
        done.edit(field, escaped ? unescape(*stored) : *stored);
    }
    done.edit(QStringLiteral("轮播载入数据按钮"), QStringLiteral("载入成功"));
    return done;
}

} // namespace carousel_data

} // namespace vorlik::effects
