#include "generators/video/HomeVideoPoster.h"

#include "framework/Templates.h"
#include "framework/Text.h"
#include "vorlik/BuildConfig.h"

#include <QUrl>

namespace vorlik::video {
namespace {

struct Field {
    const char16_t* control;
    const char16_t* prompt;
};

// Checked in this order; the first empty one is asked for.
constexpr Field kRequired[] = {
    {u"视频海报宽度编辑框", u"请输入海报宽度"}, {u"视频海报高度编辑框", u"请输入海报高度"},
    {u"视频宽度编辑框", u"请输入视频宽度"},     {u"视频高度编辑框", u"请输入视频高度"},
    {u"视频顶部编辑框", u"请输入视频顶部距离"}, {u"视频左边编辑框", u"请输入视频左距离"},
    {u"视频海报地址编辑框", u"请输入海报地址"}, {u"视频地址编辑框", u"请输入视频地址"},
};

// Longer words that contain shorter ones ("视频海报宽度" holds "视频宽度") go first.
constexpr std::pair<const char16_t*, const char16_t*> kPlaceholders[] = {
    {u"视频海报宽度", u"视频海报宽度编辑框"}, {u"视频海报高度", u"视频海报高度编辑框"},
    {u"视频宽度", u"视频宽度编辑框"},         {u"视频高度", u"视频高度编辑框"},
    {u"视频上边距", u"视频顶部编辑框"},       {u"视频左边距", u"视频左边编辑框"},
    {u"视频海报地址", u"视频海报地址编辑框"}, {u"视频地址", u"视频地址编辑框"},
};

QString str(const char16_t* s) {
    return QString::fromUtf16(s);
}

} // namespace

Outcome HomeVideoPoster::generate(const FormState& form) const {
    for (const Field& f : kRequired) {
        if (form.text(str(f.control)).isEmpty())
            return Outcome::refuse(str(f.prompt), str(f.control));
    }

    const QString videoBox = QStringLiteral("视频地址编辑框");
    // Only Flash files play in the embed; the test is on the lower-case word anywhere in the address.
    if (!form.text(videoBox).contains(u"swf")) {
        Outcome o = Outcome::refuse(QStringLiteral("您的视频地址不是SWF后缀链接哦！"), videoBox, MessageIcon::Critical,
                                    QStringLiteral("警告！"));
        o.edit(videoBox, QString());
        return o;
    }

    // The download host goes in before any field text, so a seller's text never reaches it.
    QString code = templates::load(QStringLiteral("shouye_shipin_haibao.txt"));
    code.replace(QStringLiteral("{{FLASH_HOST}}"), QUrl(QString::fromUtf8(config::kFlashSite)).host());
    text::Words words;
    for (const auto& [word, control] : kPlaceholders)
        words.append({str(word), form.text(str(control))});
    return Outcome::deliver(text::fill(code, words), QStringLiteral("生成并复制成功！快CTRL+V粘贴到店铺吧！"));
}

} // namespace vorlik::video
