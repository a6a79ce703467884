#include "app/StartupSequence.h"

#include "app/AdvertWindow.h"
#include "app/BrowserView.h"
#include "app/MainWindow.h"
#include "app/ShellRules.h"
#include "app/UpdateWindow.h"
#include "framework/BackgroundWork.h"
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

#include <QCoreApplication>
#include <QEventLoop>
#include <QUrl>

namespace vorlik::app {

StartupEnvironment StartupEnvironment::system() {
    StartupEnvironment env;
    env.isOffline = &platform::isOffline;
    env.countRunning = &platform::countProcessesNamed;
    env.executableName = platform::ownExecutableName();
    env.programDir = platform::programDir();
    env.counterAddress =
        rules::counterAddress(QString::fromUtf8(config::kCounterBase), QString::fromUtf8(config::kCounterId));
    env.updatePublicKey = QByteArray(config::kUpdatePublicKey);
    return env;
}

StartupSequence::StartupSequence(Services& services, MainWindow& window, StartupEnvironment environment)
    : m_services(services), m_window(window), m_env(std::move(environment)) {}

AdvertWindow* StartupSequence::advert() const {
    return m_advert;
}

Message StartupSequence::secondStartMessage() {
    return Message{QStringLiteral("该程序已经运行,请勿重复运行!"), QStringLiteral("警告！")};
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

    // A running copy that answers brings its window to the front and says there why this start ends
    // (MainWindow::showForSecondStart): this one ends at once. One that cannot be reached (it is still
    // starting) is named here, in a box that does not wait for ever.
    if (m_env.wakeRunningCopy && m_env.wakeRunningCopy())
        return Result::Quit;
    if (m_env.countRunning(m_env.executableName) >= 2) {
        m_window.activateWindow();
        platform::showMessage(&m_window, secondStartMessage(), platform::Buttons::Ok, kSecondStartBoxMs);
        return Result::Quit;
    }

    // A blank flag counts: anything the server publishes there announces a new version.
    const QString flag =
        m_env.versionFlag ? m_env.versionFlag() : m_services.remoteText(QLatin1String(net::paths::kVersionFlag));
    if (!flag.isEmpty()) {
        runUpdate();
        m_window.hide();
        return Result::Quit;
    }

    m_window.showHomeState();
    // What the window fetches waits for its first frame: the first fetch opens the network library in this
    // process (the flag was read by a helper program), which would hold that frame up.
    if (m_window.hasBeenDrawn())
        startFetching();
    else
        connect(&m_window, &MainWindow::drawn, this, &StartupSequence::startFetching, Qt::SingleShotConnection);
    return Result::ShowMainWindow;
}

void StartupSequence::startFetching() {
    m_window.loadPages();
    startFeeds();
}

void StartupSequence::startFeeds() {
    // Each feed is fetched on its own worker and shown here when it arrives; the window may be on
    // screen long before. An answer that arrives after this object has gone is dropped.
    Services& services = m_services;
    QPointer<StartupSequence> self(this);
    auto background = [&](std::function<void()> fetchAndShow) {
        ++m_feedsPending;
        BackgroundWork::current().start(BackgroundWork::Lane::Preview, std::move(fetchAndShow));
    };
    auto deliver = [self](std::function<void(StartupSequence&)> show) {
        QMetaObject::invokeMethod(
            qApp,
            [self, show = std::move(show)] {
                if (!self)
                    return;
                show(*self);
                if (self) // the advertisement slides in with events running
                    self->feedArrived();
            },
            Qt::QueuedConnection);
    };

    const QString settingsFile = m_env.programDir + u'/' + settingsFileName();
    const QString declinedOn =
        platform::ini::read(settingsFile, QStringLiteral("软件配置"), QStringLiteral("不再显示广告"));
    const QDate today = m_services.now().date();
    background([&services, deliver, settingsFile, declinedOn, today] {
        if (!rules::advertDue(services.remoteText(QLatin1String(net::paths::kAdvertSwitch)), declinedOn, today)) {
            deliver([](StartupSequence&) {});
            return;
        }
        // The picture may take its own (longer) bound: nobody waits for it.
        deliver([content = AdvertWindow::fetch(services), settingsFile](StartupSequence& sequence) {
            sequence.m_advert = new AdvertWindow(sequence.m_services, settingsFile, content, &sequence.m_window);
            sequence.m_advert->slideIn();
        });
    });
    background([&services, deliver, address = m_env.counterAddress] {
        deliver([page = gbk::decode(services.httpGet(address))](StartupSequence& sequence) {
            sequence.m_window.setVisitCounterPage(page);
        });
    });
    background([&services, deliver] {
        const QString text = services.remoteText(QLatin1String(net::paths::kCarouselAddress));
        deliver([address = text::between(text, QStringLiteral("【"), QStringLiteral("】"))](StartupSequence& sequence) {
            // What the server names is loaded only when it is a web page.
            sequence.m_window.form().轮播首焦_超文本浏览框->setAddress(rules::isWebAddress(address) ? QUrl(address)
                                                                                                    : QUrl());
        });
    });
}

void StartupSequence::feedArrived() {
    if (--m_feedsPending == 0)
        emit feedsDone();
}

void StartupSequence::runUpdate() {
    UpdateWindow update(m_services, m_env.programDir + u'/' + UpdateWindow::targetFileName(), m_env.updatePublicKey);
    update.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&update, &UpdateWindow::closed, &loop, &QEventLoop::quit);
    update.show();
    loop.exec();
}

} // namespace vorlik::app
