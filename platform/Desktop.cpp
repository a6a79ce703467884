#include "platform/Desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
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
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::None: break;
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

void openUrl(const QString& address) {
    if (openHook()) {
        openHook()(address);
        return;
    }
    const QUrl url = QFileInfo::exists(address) ? QUrl::fromLocalFile(address) : QUrl(address);
    QDesktopServices::openUrl(url);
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
