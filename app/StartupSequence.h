#pragma once

#include "framework/Outcome.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace vorlik {
class Services;
}

namespace vorlik::app {

class AdvertWindow;
class MainWindow;

// What the start-up asks of the machine it runs on; tests hand in their own answers.
struct StartupEnvironment {
    std::function<bool()> isOffline;
    std::function<int(const QString& executableName)> countRunning;
    // Asks a copy of the program that is running already to show its main window; true when one
    // did. Otherwise this copy starts taking such requests. Not set: no such copy is looked for.
    std::function<bool()> wakeRunningCopy;
    // The update flag as published (read ahead of time by the program). Not set: read through the
    // services when it is needed.
    std::function<QString()> versionFlag;
    QString executableName;
    QString programDir;         // holds 配置.ini and receives the update
    QString counterAddress;     // the visit counter's page
    QByteArray updatePublicKey; // base64 Ed25519 key that must have signed an update

    // The real machine and the build-time counter service.
    static StartupEnvironment system();
};

// The checks that run between creating the main window and showing it: offline test, tray icon,
// single instance and the update flag (which may hand over to the update window and end the
// program). Only the update flag's fetch holds the window back, as it decides whether the window
// shows at all; the advertisement, the visit counter and the carousel address are fetched in the
// background and fill in as they arrive. `services` must take calls from several threads at once
// (the network services do) and outlive the background work (BackgroundWork::current()).
class StartupSequence : public QObject {
    Q_OBJECT
public:
    enum class Result { ShowMainWindow, Quit };

    StartupSequence(Services& services, MainWindow& window, StartupEnvironment environment);

    Result run();

    // The corner advertisement, while it is open.
    AdvertWindow* advert() const;

    static QString settingsFileName(); // "配置.ini"
    // What a second start is told: "该程序已经运行,请勿重复运行!" under "警告！".
    static Message secondStartMessage();
    // A second start that could not reach the running copy says so in a box that closes by itself after
    // this long: nothing keeps the second copy alive for a seller who is not there.
    static constexpr int kSecondStartBoxMs = 10000;

signals:
    // The background feeds have all arrived and been shown (or failed).
    void feedsDone();

private:
    void runUpdate();
    void startFetching();
    void startFeeds();
    void feedArrived();

    Services& m_services;
    MainWindow& m_window;
    StartupEnvironment m_env;
    QPointer<AdvertWindow> m_advert;
    int m_feedsPending = 0;
};

} // namespace vorlik::app
