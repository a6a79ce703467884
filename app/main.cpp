#include "app/AppServices.h"
#include "app/EarlyStart.h"
#include "app/MainWindow.h"
#include "app/RemoteTextProcess.h"
#include "app/SingleInstance.h"
#include "app/StartupSequence.h"
#include "framework/BackgroundWork.h"
#include "framework/Services.h"
#include "ui/AccessibleText.h"
#include "ui/UiFont.h"
#include "net/NetServices.h"
#include "net/TemplateServer.h"
#include "platform/Network.h"
#include "platform/Process.h"
#include "platform/ProcessList.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (vorlik::platform::runningAsAdministrator() && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    // Named before Qt starts: the home page's picture is kept in a folder named after the program.
    QApplication::setApplicationName(QStringLiteral("Vorlik装修助手"));

    const auto startupServices = vorlik::app::makeStartupServices(); // outlives the windows that use it
    const bool offline = vorlik::platform::isOffline();              // the start-up sequence says so and ends
    vorlik::app::EarlyStart::Read readFlag;
    if (!offline) {
        readFlag = [&startupServices] {
            const QString path = QLatin1String(vorlik::net::paths::kVersionFlag);
            return vorlik::app::beginRemoteTextRead(
                vorlik::app::remoteTextHelper(), vorlik::net::NetServices::defaultTemplateServer(), path,
                vorlik::app::startupLimits(), [&startupServices, path] { return startupServices->remoteText(path); });
        };
    }
    vorlik::app::EarlyStart early(
        vorlik::app::homePictureFile(),
        [] { return vorlik::platform::countProcessesNamed(vorlik::platform::ownExecutableName()); },
        std::move(readFlag));

    // No OpenGL and no browser engine here: the main window's web pages open them once it has been drawn.
    QApplication app(argc, argv);
    early.waitForFonts();
    vorlik::useUiFont();
    vorlik::useAccessibleTexts();
    // Lets a desktop match the windows to the installed entry (and its icon) on Wayland as well.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.vorlik.Assistant"));
    QApplication::setQuitOnLastWindowClosed(false); // the tray keeps the program alive while hidden

    auto services = vorlik::app::makeServices();
    // Declared after the services so that it goes first: work still queued or running when the
    // program ends is cancelled and waited for before the services it calls are destroyed.
    vorlik::BackgroundWork backgroundWork;
    vorlik::app::MainWindow window(*services);
    window.setHomePicture(early.homePicture());
    QObject::connect(&window, &vorlik::app::MainWindow::quitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // The icon of every other window; drawn from SVG, it waits for the main window's first frame.
    QObject::connect(&window, &vorlik::app::MainWindow::drawn, &app,
                     [] { QApplication::setWindowIcon(vorlik::app::programIcon()); });

    // A second start brings this copy's window to the front, hidden or not, and is told there why it ends.
    vorlik::app::SingleInstance instance;
    QObject::connect(&instance, &vorlik::app::SingleInstance::showRequested, &window,
                     &vorlik::app::MainWindow::showForSecondStart);
    auto environment = vorlik::app::StartupEnvironment::system();
    environment.wakeRunningCopy = [&instance, &window] {
        if (vorlik::app::SingleInstance::wakeRunningCopy())
            return true;
        // Listening waits for the first frame, which does not need it; a start in between finds this copy
        // by counting the running copies.
        QObject::connect(
            &window, &vorlik::app::MainWindow::drawn, &instance, [&instance] { instance.listen(); },
            Qt::SingleShotConnection);
        return false;
    };
    environment.isOffline = [offline] { return offline; };
    environment.countRunning = [&early](const QString&) { return early.runningCopies(); };
    environment.versionFlag = [&early] { return early.versionFlag(); };

    vorlik::app::StartupSequence startup(*startupServices, window, std::move(environment));
    if (startup.run() == vorlik::app::StartupSequence::Result::Quit)
        return 0;
    window.showCentred();
    return app.exec();
}
