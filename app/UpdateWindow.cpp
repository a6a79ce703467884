#include "app/UpdateWindow.h"

#include "app/ShellRules.h"
#include "framework/Services.h"
#include "framework/Text.h"
#include "ui/Fit.h"
#include "net/Download.h"
#include "net/TemplateServer.h"
#include "net/UpdateSignature.h"
#include "platform/Desktop.h"
#include "ui_UpdateWindow.h"
#include "vorlik/BuildConfig.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QTimer>

namespace vorlik::app {

namespace {

// Updates are a few megabytes; the verified bytes are held in memory between check and write.
constexpr qint64 kMaxUpdateBytes = qint64(512) << 20;

const QString kTryAgain = QStringLiteral("\r\n请稍后重新打开本软件再试！");

} // namespace

const QString UpdateWindow::kNotVerifiable =
    QStringLiteral("本软件没有配置更新签名的验证密钥，无法确认新版软件来自官方，因此不会下载和运行新版软件。"
                   "\r\n请到官网下载新版软件！");

UpdateWindow::UpdateWindow(Services& services, QString target, QWidget* parent)
    : UpdateWindow(services, std::move(target), QByteArray(config::kUpdatePublicKey), parent) {}

UpdateWindow::UpdateWindow(Services& services, QString target, QByteArray publicKey, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::UpdateWindow>()), m_target(std::move(target)),
      m_publicKey(std::move(publicKey)) {
    ui->setupUi(this);
    fit::fitHeightToControls(this);

    const QString notes = services.remoteText(QLatin1String(net::paths::kUpdateNotes));
    ui->更新内容编辑框1->setPlainText(text::between(notes, QStringLiteral("【"), QStringLiteral("】")));

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("软件更新时钟1"));
    connect(m_timer, &QTimer::timeout, this, &UpdateWindow::showProgress);
    connect(ui->后台下载按钮1, &QPushButton::clicked, this, &QWidget::showMinimized);
    m_download = new net::FileDownload(this);

    if (!net::signing::isPublicKey(m_publicKey)) {
        // Said once the window is up; a download that can never be started is not begun.
        ui->透明标签1->setText(QStringLiteral("无法验证新版软件"));
        QTimer::singleShot(0, this, [this] { fail(kNotVerifiable); });
        return;
    }

    // A text file's final line end is not part of an address.
    m_address = services.remoteText(QLatin1String(net::paths::kDownloadAddress)).trimmed();
    m_sha256 = rules::publishedSha256(services.remoteText(QLatin1String(net::paths::kDownloadSha256)));
    m_signature = services.remoteText(QLatin1String(net::paths::kDownloadSignature)).trimmed().toLatin1();

    connect(m_download, &net::FileDownload::sizeKnown, this, [this](qint64 total) { m_total = double(total); });
    connect(m_download, &net::FileDownload::finished, this, &UpdateWindow::finish);
    net::FileDownload::Settings settings;
    settings.maxBytes = kMaxUpdateBytes;
    m_download->start(m_address, partialFileName(m_target), settings);
    m_timer->start(200);
}

UpdateWindow::~UpdateWindow() = default;

QString UpdateWindow::targetFileName() {
    return QStringLiteral("Vorlik装修助手2.1.exe");
}

QString UpdateWindow::partialFileName(const QString& target) {
    return target + QStringLiteral(".download");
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
        fail(QStringLiteral("新版软件下载失败（") + failure + QStringLiteral("）") + kTryAgain);
        return;
    }
    // The bytes are read once: those checked are those written under the final name and started.
    QByteArray bytes;
    {
        QFile partial(partialFileName(m_target));
        if (partial.open(QIODevice::ReadOnly))
            bytes = partial.readAll();
        partial.remove();
    }
    if (const QString refused = refusal(bytes); !refused.isEmpty()) {
        fail(refused);
        return;
    }
    QSaveFile file(m_target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        fail(QStringLiteral("无法保存新版软件到 ") + m_target + QStringLiteral("（") + file.errorString() +
             QStringLiteral("），未运行。") + kTryAgain);
        return;
    }
    platform::showMessage(this,
                          Message{QStringLiteral("新版本已经下载完毕，请删除旧版！"), QStringLiteral("更新完毕！")});
    if (!platform::startVerifiedProgram(m_target))
        platform::showMessage(this, Message{QStringLiteral("新版软件已保存为 ") + m_target +
                                                QStringLiteral("，但无法自动运行，请手动打开它。"),
                                            QStringLiteral("更新完毕！"), MessageIcon::Warning});
    close();
}

QString UpdateWindow::refusal(const QByteArray& bytes) const {
    const QString deleted = QStringLiteral("已删除该文件，未运行。") + kTryAgain;
    if (bytes.isEmpty())
        return QStringLiteral("下载的新版软件是空的，") + deleted;
    if (m_signature.isEmpty())
        return QStringLiteral("服务器没有提供新版软件的签名，无法确认下载的文件来自官方，") + deleted;
    if (!net::signing::verify(bytes, m_signature, m_publicKey))
        return QStringLiteral("下载的新版软件签名不符（文件可能已损坏或被篡改），") + deleted;
    // The hash comes over the same channel as the file, so it adds nothing to a valid signature;
    // one that is published and does not match still means the server is out of step.
    if (!m_sha256.isEmpty() &&
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()) != m_sha256)
        return QStringLiteral("下载的新版软件与服务器公布的校验码不符（文件可能已损坏或被篡改），") + deleted;
    return {};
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
