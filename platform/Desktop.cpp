#include "platform/Desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace vorlik::platform {
namespace {

MessageHook& messageHook() {
    static MessageHook hook;
    return hook;
}

OpenHook& openHook() {
    static OpenHook hook;
    return hook;
}

QMessageBox::Icon toQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int captionWidth(const QString& caption) {
    // Icon and three buttons of about 32 px each, and the bar's padding on both sides.
    constexpr int kIconAndButtons = 4 * 32 + 2 * 12;
    QFont title = QApplication::font();
    title.setBold(true);
    if (title.pixelSize() > 0)
        title.setPixelSize(title.pixelSize() * 5 / 4);
    else
        title.setPointSizeF(title.pointSizeF() * 1.25);
    return QFontMetrics(title).horizontalAdvance(caption) + kIconAndButtons;
}

std::unique_ptr<QMessageBox> messageBox(QWidget* parent, const Message& message, Buttons buttons) {
    auto box = std::make_unique<QMessageBox>(toQt(message.icon), message.caption, message.text, QMessageBox::NoButton,
                                             parent);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    box->setDefaultButton(box->addButton(QStringLiteral("确定"), QMessageBox::AcceptRole));
    if (buttons == Buttons::OkCancel)
        box->setEscapeButton(box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole));
    // The box sizes itself to its text, and allows its caption no more than the text's font and 50 px:
    // a row as wide as the caption needs keeps the title bar from cutting it ("生成轮…功！").
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        const QMargins margins = grid->contentsMargins();
        const int wide = captionWidth(message.caption) - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(wide, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return box;
}

Answer showMessage(QWidget* parent, const Message& message, Buttons buttons, int closeAfterMs) {
    if (messageHook())
        return messageHook()(message, buttons);
    const std::unique_ptr<QMessageBox> box = messageBox(parent, message, buttons);
    QAbstractButton* ok = box->defaultButton();
    if (closeAfterMs > 0)
        QTimer::singleShot(closeAfterMs, box.get(), [b = box.get()] { b->done(QMessageBox::Cancel); });
    box->exec();
    return box->clickedButton() == ok ? Answer::Ok : Answer::Cancel;
}

void showMessageWithoutWaiting(QWidget* parent, const Message& message) {
    if (messageHook()) {
        messageHook()(message, Buttons::Ok);
        return;
    }
    QMessageBox* box = messageBox(parent, message).release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    box->raise();
    box->activateWindow();
}

bool isWebAddress(const QString& address) {
    const QUrl url(address.trimmed());
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool openUrl(const QString& address, const OpenHook& instead) {
    if (!isWebAddress(address))
        return false;
    if (const OpenHook& opener = instead ? instead : openHook()) {
        opener(address);
        return true;
    }
    return QDesktopServices::openUrl(QUrl(address.trimmed()));
}

namespace {

// A local file or folder of the program's own, to the hook or the desktop.
bool openLocal(const QString& path, const OpenHook& instead) {
    if (const OpenHook& opener = instead ? instead : openHook()) {
        opener(path);
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace

bool openOwnFile(const QString& path, const OpenHook& instead) {
    return QFileInfo(path).isFile() && openLocal(path, instead);
}

bool openOwnFolder(const QString& path, const OpenHook& instead) {
    return QFileInfo(path).isDir() && openLocal(path, instead);
}

bool startVerifiedProgram(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return false;
#ifdef Q_OS_WIN
    if (openHook()) {
        openHook()(path);
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
#else
    if (!file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser))
        return false;
    if (openHook()) {
        openHook()(path);
        return true;
    }
    return QProcess::startDetached(QFileInfo(path).absoluteFilePath(), {}, QFileInfo(path).absolutePath());
#endif
}

void setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

void setMessageHook(MessageHook hook) {
    messageHook() = std::move(hook);
}

void setOpenHook(OpenHook hook) {
    openHook() = std::move(hook);
}

} // namespace vorlik::platform
