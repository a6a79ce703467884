#include "app/AppServices.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "app/StartupSequence.h"
#include "framework/BackgroundWork.h"
#include "framework/ui/UiFont.h"
#include "platform/Process.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (vorlik::platform::runningAsAdministrator() && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    // No OpenGL and no browser engine here: the main window's web pages open them once it has been drawn.
    QApplication app(argc, argv);
    vorlik::useUiFont();
    QApplication::setApplicationName(QStringLiteral("Vorlik装修助手"));
    // Lets a desktop match the windows to the installed entry (and its icon) on Wayland as well.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.vorlik.Assistant"));
    QApplication::setQuitOnLastWindowClosed(false); // the tray keeps the program alive while hidden
    QApplication::setWindowIcon(vorlik::app::programIcon());

    auto services = vorlik::app::makeServices();
    const auto startupServices = vorlik::app::makeStartupServices(); // outlives the windows that use it
    // Declared after the services so that it goes first: work still queued or running when the
    // program ends is cancelled and waited for before the services it calls are destroyed.
    vorlik::BackgroundWork backgroundWork;
    vorlik::app::MainWindow window(*services);
    QObject::connect(&window, &vorlik::app::MainWindow::quitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    // A second start brings this copy's window to the front, hidden or not.
    vorlik::app::SingleInstance instance;
    QObject::connect(&instance, &vorlik::app::SingleInstance::showRequested, &window,
                     &vorlik::app::MainWindow::showCentred);
    auto environment = vorlik::app::StartupEnvironment::system();
    environment.wakeRunningCopy = [&instance] {
        if (vorlik::app::SingleInstance::wakeRunningCopy())
            return true;
        instance.listen();
        return false;
    };

    vorlik::app::StartupSequence startup(*startupServices, window, std::move(environment));
    if (startup.run() == vorlik::app::StartupSequence::Result::Quit)
        return 0;
    window.showCentred();
    return app.exec();
}
