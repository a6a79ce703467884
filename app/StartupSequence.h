#pragma once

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
    QString executableName;
    QString programDir;     // holds 配置.ini and receives the update
    QString counterAddress; // the visit counter's page

    // The real machine and the build-time counter service.
    static StartupEnvironment system();
};

// The checks and feeds that run between creating the main window and showing it: offline test,
// tray icon, single instance, update flag (which may hand over to the update window and end the
// program), advertisement, home state, visit counter and home feeds. The fetches block the start
// like the rest of it; the independent ones overlap, so `services` must take calls from several
// threads at once (the network services do).
class StartupSequence {
public:
    enum class Result { ShowMainWindow, Quit };

    StartupSequence(Services& services, MainWindow& window, StartupEnvironment environment);

    Result run();

    // The corner advertisement, while it is open.
    AdvertWindow* advert() const;

    static QString settingsFileName(); // "配置.ini"

private:
    void runUpdate();

    Services& m_services;
    MainWindow& m_window;
    StartupEnvironment m_env;
    QPointer<AdvertWindow> m_advert;
};

} // namespace vorlik::app
