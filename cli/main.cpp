// vorlik-cli: the assistant's tools from the command line, for scripts and batch work (`vorlik-cli --help`).

#include "cli/Cli.h"
#include "ui/WebEngine.h"
#include "platform/Process.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[]) {
    // Standard error carries the tools' messages only, not the toolkit's own chatter.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "vorlik-cli: %s\n", text.toUtf8().constData());
    });
    // Windows are built but never shown: no display is needed, and no fonts either. The minimal platform
    // has none, where any other reads the system's whole font configuration, which would be most of a
    // run's time; what a window copies or says does not depend on how its texts are laid out. Only
    // `preview` draws, with the web engine, which needs the offscreen platform.
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words.append(QString::fromLocal8Bit(argv[i])); // as QCoreApplication::arguments() decodes them
    qputenv("QT_QPA_PLATFORM", vorlik::cli::commandOf(words) == u"preview" ? "offscreen" : "minimal");
    // `preview` draws pages with the web engine (opened only then), which runs without its sandbox only
    // as administrator.
    if (vorlik::platform::runningAsAdministrator() && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QApplication app(argc, argv);
    // The same name as the assistant, so that an installed copy finds the same per-user files.
    QApplication::setApplicationName(QStringLiteral("Vorlik装修助手"));
    vorlik::web::setEngineEnabled(false);
#ifdef VORLIK_CLI_BUILD_DIR
    // Run from its build folder, the program finds the engine module (for `preview`) beside the assistant.
    if (QFileInfo(QCoreApplication::applicationDirPath()) == QFileInfo(QStringLiteral(VORLIK_CLI_BUILD_DIR)))
        vorlik::web::setModuleFile(QStringLiteral(VORLIK_WEB_MODULE_IN_BUILD));
#endif
    // The services follow --server, so the command line makes them itself.
    return vorlik::cli::run(QCoreApplication::arguments().mid(1));
}
