#include "app/UpdateWindow.h"

#include "app/ShellRules.h"
#include "framework/Services.h"
#include "framework/Text.h"
#include "net/Download.h"
#include "net/TemplateServer.h"
#include "platform/Desktop.h"
#include "ui_UpdateWindow.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QFile>
#include <QTimer>

namespace vorlik::app {

namespace {

QString fileSha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

UpdateWindow::UpdateWindow(Services& services, QString target, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::UpdateWindow>()), m_target(std::move(target)) {
    ui->setupUi(this);
    setFixedSize(size());

    const QString notes = services.remoteText(QLatin1String(net::paths::kUpdateNotes));
    ui->更新内容编辑框1->setPlainText(text::between(notes, QStringLiteral("【"), QStringLiteral("】")));
    // A text file's final line end is not part of an address.
    m_address = services.remoteText(QLatin1String(net::paths::kDownloadAddress)).trimmed();
    m_sha256 = rules::publishedSha256(services.remoteText(QLatin1String(net::paths::kDownloadSha256)));

    m_download = new net::FileDownload(this);
    connect(m_download, &net::FileDownload::sizeKnown, this, [this](qint64 total) { m_total = double(total); });
    connect(m_download, &net::FileDownload::finished, this, &UpdateWindow::finish);
    m_download->start(m_address, m_target);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("软件更新时钟1"));
    connect(m_timer, &QTimer::timeout, this, &UpdateWindow::showProgress);
    m_timer->start(200);

    connect(ui->后台下载按钮1, &QPushButton::clicked, this, &QWidget::showMinimized);
}

UpdateWindow::~UpdateWindow() = default;

QString UpdateWindow::targetFileName() {
    return QStringLiteral("Vorlik装修助手2.1.exe");
}

void UpdateWindow::showProgress() {
    const qint64 received = m_download->bytesReceived();
    ui->透明标签1->setText(rules::progressText(received, m_total));
    ui->软件更新进度条1->setValue(rules::progressPercent(received, m_total));
}

void UpdateWindow::finish(bool ok, const QString& failure) {
    m_timer->stop();
    showProgress();
    if (!ok) {
        fail(QStringLiteral("新版软件下载失败（") + failure + QStringLiteral("），请稍后重新打开本软件再试！"));
        return;
    }
    // Only the very file the server vouches for may be started.
    if (m_sha256.isEmpty()) {
        QFile::remove(m_target);
        fail(QStringLiteral("服务器没有提供新版软件的校验码，无法确认下载的文件完好，已删除该文件，未运行。"
                            "\r\n请稍后重新打开本软件再试！"));
        return;
    }
    if (fileSha256(m_target) != m_sha256) {
        QFile::remove(m_target);
        fail(QStringLiteral("下载的新版软件与服务器公布的校验码不符（文件可能已损坏或被篡改），已删除该文件，未运行。"
                            "\r\n请稍后重新打开本软件再试！"));
        return;
    }
    platform::showMessage(this,
                          Message{QStringLiteral("新版本已经下载完毕，请删除旧版！"), QStringLiteral("更新完毕！")});
    platform::openUrl(m_target);
    close();
}

void UpdateWindow::fail(const QString& text) {
    ui->透明标签1->setText(QStringLiteral("新版软件下载失败"));
    platform::showMessage(this, Message{text, QStringLiteral("更新失败！"), MessageIcon::Warning});
    close();
}

void UpdateWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

} // namespace vorlik::app
