/*
 * Builds the code for a video placed on a poster, and holds the address and number helpers its
 * window uses. Generation goes from check() over the required fields to run(), which fetches the
 * template and has fill() replace its words. Two constant tables drive those steps, so a new field
 * means a new row and a larger array size.
 */
#include "generators/video/PosterVideoPositioner.h"

#include "framework/Fetching.h"
#include "framework/Services.h"
#include "framework/Text.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace vorlik::video {
namespace {

// Plain pointers to literals, since a QString could not sit in a constexpr table; s() converts
// them on use.
struct Required {
    const char16_t* field;
    const char16_t* prompt;
};

// Row order is the order of checking: with several fields empty, only the topmost one's prompt is
// shown.
constexpr std::array<Required, 8> kRequired{{
    {u"定位海报宽度编辑框", u"请输入海报宽度"},
    {u"定位海报高度编辑框", u"请输入海报高度"},
    {u"海报地址编辑框", u"请输入海报地址"},
    {u"定位视频宽度编辑框", u"请输入视频宽度"},
    {u"定位视频高度编辑框", u"请输入视频高度"},
    {u"视频地址编辑框", u"请输入视频地址"},
    {u"视频距离海报左边编辑框", u"请输入左边距离"},
    {u"视频距离海报顶边编辑框", u"请输入顶边距离"},
}};

struct Word {
    const char16_t* word;
    const char16_t* field;
};

// Order matters: a value inserted early is scanned by the later replacements.
constexpr std::array<Word, 8> kWords{{
    {u"视频海报宽度", u"定位海报宽度编辑框"},
    {u"视频海报高度", u"定位海报高度编辑框"},
    {u"视频宽度", u"定位视频宽度编辑框"},
    {u"视频高度", u"定位视频高度编辑框"},
    {u"视频海报地址", u"海报地址编辑框"},
    {u"视频地址", u"视频地址编辑框"},
    {u"视频左边距", u"视频距离海报左边编辑框"},
    {u"视频上边距", u"视频距离海报顶边编辑框"},
}};

// Reads up to the terminating zero, so it must be given a terminated string such as the literals
// above.
QString s(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace

std::optional<Outcome> PosterVideoPositioner::check(const FormState& form) const {
    for (const Required& r : kRequired)
        if (form.text(s(r.field)).isEmpty())
            return Outcome::refuse(s(r.prompt), s(r.field));
    return std::nullopt;
}

Outcome PosterVideoPositioner::generate(const FormState& form, Services& services) const {
    return fetchNow(*this, form, services);
}

Outcome PosterVideoPositioner::run(const FormState& form, Services& services) const {
    const QString code = services.remoteText(kTemplatePath);
    if (code.isEmpty())
        return Outcome::templateUnavailable();
    return Outcome::deliver(fill(code, form), kSuccess);
}

QString PosterVideoPositioner::fill(QString code, const FormState& form) {
    // Half the poster width: a 1920 poster gives 960.
    const QString offset = text::fromNumber(text::toNumber(form.text(QStringLiteral("定位海报宽度编辑框"))) / 2);
    text::Words words;
    for (const Word& w : kWords)
        words.append({s(w.word), form.text(s(w.field))});
    words.append({QStringLiteral("偏移值"), offset});
    return text::fill(code, words);
}

// Only swaps one code for the other; an address holding neither comes back unchanged.
QString PosterVideoPositioner::withAutoPlay(const QString& address, bool autoPlay) {
    QString result = address;
    if (autoPlay)
        result.replace(QStringLiteral("p/2/e"), QStringLiteral("p/1/e"));
    else
        result.replace(QStringLiteral("p/1/e"), QStringLiteral("p/2/e"));
    return result;
}

QString PosterVideoPositioner::withStyle(const QString& address, const QString& styleEntry) {
    QString target;
    if (styleEntry == u"样式一")
        target = QStringLiteral("t/1");
    else if (styleEntry == u"样式二")
        target = QStringLiteral("t/7");
    else if (styleEntry == u"样式三")
        target = QStringLiteral("t/8");
    else
        return address;
    QString result = address;
    // Codes "t/2" and "t/5" are recognised but never chosen. With "样式二", an address containing
    // "t/8" gets "t/7" there.
    for (const QString& code : {QStringLiteral("t/1"), QStringLiteral("t/2"), QStringLiteral("t/5"),
                               QStringLiteral("t/7"), QStringLiteral("t/8")})
        if (code != target)
            result.replace(code, target, Qt::CaseSensitive);
    return result;
}

int PosterVideoPositioner::toPixels(const QString& text) {
    // Cut, not rounded: 12.9 becomes 12 and -3.7 becomes -3.
    const double value = text::toNumber(text);
    if (!std::isfinite(value))
        return 0;
    // Far beyond any screen, and well inside int for the widget geometry that uses it.
    constexpr double kLimit = 100000;
    // The clamp has to come before the cast, because converting a double outside int's range is
    // undefined.
    return int(std::trunc(std::clamp(value, -kLimit, kLimit)));
}

} // namespace vorlik::video
