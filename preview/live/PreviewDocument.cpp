#include "preview/live/PreviewDocument.h"

#include "webtools/CodePreview.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace vorlik::preview {
namespace {

QString widgetScript() {
    QFile file(QStringLiteral(":/vorlik/preview/widgets.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

QUrl previewBaseUrl() {
    // An address, not a name: nothing has to be looked up for it (and the page asks nothing of it).
    return QUrl(QStringLiteral("https://127.0.0.1/"));
}

QString withoutRefresh(QString snippet) {
    // A refresh would take the page away (which the page refuses, and the picture with it); the shop's
    // editor drops it too.
    static const QRegularExpression refresh(
        QStringLiteral(R"(<meta\b[^>]*\bhttp-equiv\s*=\s*["']?\s*refresh\b[^>]*>)"),
        QRegularExpression::CaseInsensitiveOption);
    return snippet.remove(refresh);
}

int viewWidthFor(int columnWidth) {
    return columnWidth >= 1920 ? 1920 : columnWidth + 60;
}

QString previewDocument(const QString& snippet, int columnWidth) {
    QString page = CodePreview::framed(CodePreview::bundledPage(), QStringLiteral("\x01snippet\x01"), columnWidth);
    // The bundled page is GBK in its file; here it is handed over as text.
    page.replace(QStringLiteral("<meta charset=\"gbk\">"), QStringLiteral("<meta charset=\"utf-8\">"));
    // The navigation carries the marketplace's class too, so that a snippet's rule for the shop's own
    // navigation (a sign as tall as both hides it) acts on it here as in the shop.
    page.replace(QStringLiteral("<div class=\"shop-nav\">"), QStringLiteral("<div class=\"shop-nav tshop-pbsm-shop-nav-ch\">"));
    const QString nonce = QString::number(QRandomGenerator::system()->generate64(), 36) +
                          QString::number(QRandomGenerator::system()->generate64(), 36);
    const QString head = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'nonce-") +
                         nonce + QStringLiteral("'; object-src 'none'; base-uri 'none'\">\n<script nonce=\"") + nonce +
                         QStringLiteral("\">\n") + widgetScript() + QStringLiteral("\n</script>\n") +
                         // A module holds what floats in it: the next module does not
                         // slide under a floated snippet and take its mouse away.
                         QStringLiteral("<style>.skin-box-bd::after{content:\"\";display:block;clear:both;}</style>\n");
    // The policy comes first in the head, before anything of the page or the snippet.
    const QString charset = QStringLiteral("<meta charset=\"utf-8\">");
    const qsizetype at = page.indexOf(charset);
    page.insert(at < 0 ? 0 : at + charset.size(), u'\n' + head);
    // One replacement pass: the marker inside the seller's own code is not replaced again.
    page.replace(QStringLiteral("\x01snippet\x01"), withoutRefresh(snippet));
    return page;
}

} // namespace vorlik::preview
