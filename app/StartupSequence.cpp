#include "app/StartupSequence.h"

#include "app/AdvertWindow.h"
#include "app/BrowserView.h"
#include "app/MainWindow.h"
#include "app/ShellRules.h"
#include "app/UpdateWindow.h"
#include "framework/Gbk.h"
#include "framework/Services.h"
#include "framework/Text.h"
#include "net/TemplateServer.h"
#include "platform/Desktop.h"
#include "platform/IniFile.h"
#include "platform/Network.h"
#include "platform/Paths.h"
#include "platform/ProcessList.h"
#include "platform/Taskbar.h"
#include "ui_MainWindow.h"
#include "vorlik/BuildConfig.h"

#include <QEventLoop>
#include <QUrl>

#include <future>

namespace vorlik::app {

StartupEnvironment StartupEnvironment::system() {
    StartupEnvironment env;
    env.isOffline = &platform::isOffline;
    env.countRunning = &platform::countProcessesNamed;
    env.executableName = platform::ownExecutableName();
    env.programDir = platform::programDir();
    env.counterAddress =
        rules::counterAddress(QString::fromUtf8(config::kCounterBase), QString::fromUtf8(config::kCounterId));
    return env;
}

StartupSequence::StartupSequence(Services& services, MainWindow& window, StartupEnvironment environment)
    : m_services(services), m_window(window), m_env(std::move(environment)) {}

AdvertWindow* StartupSequence::advert() const {
    return m_advert;
}

QString StartupSequence::settingsFileName() {
    return QStringLiteral("配置.ini");
}

StartupSequence::Result StartupSequence::run() {
    if (m_env.isOffline()) {
        platform::showMessage(&m_window, Message{QStringLiteral("请联网再使用本软件！\r\n谢谢合作！"),
                                                 QStringLiteral("网络未连接！请检查..."), MessageIcon::Warning});
        return Result::Quit;
    }

    platform::enableDropShadow(&m_window);
    m_window.installTrayIcon();

    if (m_env.countRunning(m_env.executableName) >= 2) {
        m_window.activateWindow();
        platform::showMessage(&m_window,
                              Message{QStringLiteral("该程序已经运行,请勿重复运行!"), QStringLiteral("警告！")});
        return Result::Quit;
    }

    // A blank flag counts: anything the server publishes there announces a new version.
    if (!m_services.remoteText(QLatin1String(net::paths::kVersionFlag)).isEmpty()) {
        runUpdate();
        m_window.hide();
        return Result::Quit;
    }

    // The remaining fetches do not depend on each other: they run side by side and are used in order.
    Services& services = m_services;
    auto advertSwitch = std::async(
        std::launch::async, [&services] { return services.remoteText(QLatin1String(net::paths::kAdvertSwitch)); });
    auto counterPage = std::async(std::launch::async, [&services, address = m_env.counterAddress] {
        return gbk::decode(services.httpGet(address));
    });
    auto carousel = std::async(
        std::launch::async, [&services] { return services.remoteText(QLatin1String(net::paths::kCarouselAddress)); });

    // The badge is painted by the window itself (PictureButton's badge look).

    const QString settingsFile = m_env.programDir + u'/' + settingsFileName();
    const QString declinedOn =
        platform::ini::read(settingsFile, QStringLiteral("软件配置"), QStringLiteral("不再显示广告"));
    if (rules::advertDue(advertSwitch.get(), declinedOn, m_services.now().date())) {
        m_advert = new AdvertWindow(m_services, settingsFile, &m_window);
        m_advert->slideIn();
    }

    m_window.showHomeState();
    m_window.setVisitCounterPage(counterPage.get());

    Ui::MainWindow& ui = m_window.form();
    ui.公告文本滚动_超文本浏览框->reload();
    ui.轮播首焦_超文本浏览框->reload();
    const QString address = text::between(carousel.get(), QStringLiteral("【"), QStringLiteral("】"));
    // What the server names is loaded only when it is a web page.
    ui.轮播首焦_超文本浏览框->setAddress(rules::isWebAddress(address) ? QUrl(address) : QUrl());
    return Result::ShowMainWindow;
}

void StartupSequence::runUpdate() {
    UpdateWindow update(m_services, m_env.programDir + u'/' + UpdateWindow::targetFileName());
    update.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&update, &UpdateWindow::closed, &loop, &QEventLoop::quit);
    update.show();
    loop.exec();
}

} // namespace vorlik::app
