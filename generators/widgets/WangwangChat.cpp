#include "generators/widgets/WangwangChat.h"

#include "framework/Templates.h"
#include "framework/Text.h"
#include "vorlik/BuildConfig.h"

namespace vorlik::widgets {
namespace {

const QString kAccount = QStringLiteral("阿里旺旺账号编辑框1");
const QString kStyle2 = QStringLiteral("在线旺旺风格单选框2");

} // namespace

QString WangwangChat::encodeAccount(const QString& account) {
    // The text's own UTF-8 bytes, so a character that GB2312 lacks (GBK has it) is encoded too.
    const QByteArray utf8 = account.toUtf8();
    QString encoded;
    encoded.reserve(utf8.size() * 3);
    for (const char byte : utf8)
        encoded += u'%' + QString::number(quint8(byte), 16).toUpper().rightJustified(2, u'0');
    return encoded;
}

QString WangwangChat::snippet(const QString& account, bool secondStyle) {
    QString code = templates::load(QStringLiteral("wangwang_zaixian.txt"));
    code.replace(QStringLiteral("{{CHAT_PAGE_HOST}}"), QString::fromUtf8(config::kChatPageHost))
        .replace(QStringLiteral("{{STATUS_PICTURE_HOST}}"), QString::fromUtf8(config::kChatService));
    // "s=1" also ends the chat query's "status=1": the second style switches both, as sellers know it.
    return text::fill(code, {{QStringLiteral("旺旺账号"), encodeAccount(account)},
                             {QStringLiteral("s=1"), secondStyle ? QStringLiteral("s=2") : QStringLiteral("s=1")}});
}

WangwangChat::ChatLink WangwangChat::chatLink(const QString& account, bool secondStyle) {
    const QString code = snippet(account, secondStyle);
    const QString tag = text::between(code, QStringLiteral("<a "), QStringLiteral(">"));
    return {text::between(tag, QStringLiteral("href=\""), QStringLiteral("\"")),
            text::between(tag, QStringLiteral("target=\""), QStringLiteral("\""))};
}

Outcome WangwangChat::generate(const FormState& form) const {
    const QString account = form.text(kAccount);
    if (account.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入阿里旺旺账号"), kAccount);
    return Outcome::deliver(snippet(account, form.checked(kStyle2)), QStringLiteral("生成旺旺代码并复制成功！"));
}

} // namespace vorlik::widgets
