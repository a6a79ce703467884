#include "platform/Desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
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

Answer showMessage(QWidget* parent, const Message& message, Buttons buttons) {
    if (messageHook())
        return messageHook()(message, buttons);
    QMessageBox box(toQt(message.icon), message.caption, message.text, QMessageBox::NoButton, parent);
    box.setWindowModality(Qt::ApplicationModal);
    QAbstractButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    if (buttons == Buttons::OkCancel)
        box.setEscapeButton(box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == ok ? Answer::Ok : Answer::Cancel;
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

bool openOwnFile(const QString& path, const OpenHook& instead) {
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    if (const OpenHook& opener = instead ? instead : openHook()) {
        opener(path);
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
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
