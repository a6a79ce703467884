#include "preview/CodePreview.h"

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

QString CodePreview::filePath() {
    return QDir(platform::programDir()).filePath(kFileName);
}

Outcome CodePreview::generate(const FormState& form) const {
    const QString code = form.text(kBox);
    if (code.isEmpty())
        return Outcome::refuse(QStringLiteral("请输入预览内容"), kBox);

    // One replacement pass: the placeholder word inside the seller's own code is not replaced again.
    QString page = m_page;
    page.replace(kPlaceholder, code, Qt::CaseSensitive);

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
