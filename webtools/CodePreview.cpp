#include "webtools/CodePreview.h"

#include "framework/Gbk.h"
#include "framework/Templates.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace vorlik::preview {

CodePreview::CodePreview(QString page) : m_page(std::move(page)) {}

QString CodePreview::bundledPage() {
    return templates::load(QStringLiteral("yulan_xiaoguo.txt"));
}

QString CodePreview::framed(QString page, const QString& code, int columnWidth) {
    if (columnWidth != 950) {
        const QString width = QString::number(columnWidth);
        page.replace(QStringLiteral("min-width:950px"), QStringLiteral("min-width:") + width + QStringLiteral("px"))
            .replace(QStringLiteral(".layout{width:950px"), QStringLiteral(".layout{width:") + width + QStringLiteral("px"))
            .replace(QStringLiteral("店招 950 ×"), QStringLiteral("店招 ") + width + QStringLiteral(" ×"));
    }
    page.replace(kPlaceholder, code, Qt::CaseSensitive);
    return page;
}

QString CodePreview::filePath() {
    return QDir(platform::programDir()).filePath(kFileName);
}

Outcome CodePreview::generate(const FormState& form) const {
    const QString code = form.text(kBox);
    if (code.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入预览内容"), kBox);

    const QString page = framed(m_page, code);

    const QString path = filePath();
    QSaveFile file(path);
    QString error;
    if (!file.open(QIODevice::WriteOnly))
        error = file.errorString();
    else if (file.write(gbk::encode(page)) < 0 || !file.commit())
        error = file.errorString();
    if (!error.isEmpty())
        return Outcome::refuse(QStringLiteral("无法写入预览文件：%1\n%2").arg(QDir::toNativeSeparators(path), error),
                               kBox, MessageIcon::Warning);

    Outcome o;
    o.links.append(path);
    return o;
}

Outcome CodePreview::openFailed(const QString& path) {
    return Outcome::refuse(QStringLiteral("预览文件已写入，但无法用默认浏览器打开：%1\n请手动用浏览器打开它。")
                               .arg(QDir::toNativeSeparators(path)),
                           kBox, MessageIcon::Warning);
}

bool CodePreview::removeFile() {
    const QString path = filePath();
    return !QFile::exists(path) || QFile::remove(path);
}

} // namespace vorlik::preview
