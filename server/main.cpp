// vorlik-template-server: serves the template server's texts and pages from a folder, and the visit
// counter, so that the assistant runs against a server of our own.
#include "framework/Gbk.h"
#include "server/Site.h"

#include <vorlik/BuildConfig.h>

#include <httplib.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void requestStop(int) {
    g_stopRequested = 1;
}

// The bundled content: next to the program (an installed or copied server), else the source tree
// it was built from.
QString defaultRoot() {
    const QString here = QCoreApplication::applicationDirPath();
    const QString candidates[] = {
        here + QStringLiteral("/content"),
        here + QStringLiteral("/../share/vorlik-template-server/content"),
        QStringLiteral(VORLIK_SERVER_SOURCE_CONTENT),
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return candidates[0];
}

void fail(const QString& message) {
    std::fprintf(stderr, "vorlik-template-server: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorlik-template-server"));

    const QUrl defaultBase(QString::fromUtf8(vorlik::config::kTemplateServer));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves the Vorlik template server's texts, pages and counter."));
    parser.addHelpOption();
    const QCommandLineOption rootOption(QStringLiteral("root"), QStringLiteral("Folder to serve."),
                                        QStringLiteral("folder"), defaultRoot());
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Address to listen on."),
                                        QStringLiteral("host"), defaultBase.host());
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on; 0 picks a free one."),
                                        QStringLiteral("port"), QString::number(defaultBase.port(80)));
    parser.addOptions({rootOption, hostOption, portOption});
    parser.process(app);

    bool portOk = false;
    const int port = parser.value(portOption).toInt(&portOk);
    if (!portOk || port < 0 || port > 65535) {
        fail(QStringLiteral("not a port: ") + parser.value(portOption));
        return 2;
    }
    vorlik::server::Site site(parser.value(rootOption));
    if (!site.valid()) {
        fail(QStringLiteral("no such folder: ") + parser.value(rootOption));
        return 2;
    }
    const std::string host = parser.value(hostOption).toStdString();

    httplib::Server server;
    server.Get("/count2/count.asp", [&site](const httplib::Request& request, httplib::Response& response) {
        const auto count = site.countVisit(QString::fromStdString(request.get_param_value("id")));
        if (!count) {
            response.status = 400;
            return;
        }
        const QByteArray page = vorlik::gbk::encode(QStringLiteral("累计访问：%1&#10;").arg(*count));
        response.set_header("Cache-Control", "no-store");
        response.set_content(page.toStdString(), "text/html; charset=gbk");
    });
    server.Get(".*", [&site](const httplib::Request& request, httplib::Response& response) {
        const QByteArray path = QByteArray::fromStdString(request.path);
        const vorlik::server::Site::Lookup found = site.lookup(path);
        switch (found.kind) {
        case vorlik::server::Site::Kind::File: {
            QFile file(found.file);
            if (!file.open(QIODevice::ReadOnly)) {
                response.status = 500;
                return;
            }
            response.set_content(file.readAll().toStdString(),
                                 vorlik::server::Site::contentTypeOf(found.file).constData());
            return;
        }
        case vorlik::server::Site::Kind::Directory:
            response.set_redirect(path.toStdString() + "/", 301);
            return;
        case vorlik::server::Site::Kind::Refused:
            response.status = 403;
            response.set_content("forbidden", "text/plain");
            return;
        case vorlik::server::Site::Kind::Missing:
            response.status = 404;
            response.set_content("not found", "text/plain");
            return;
        }
    });

    int boundPort = port;
    if (port == 0)
        boundPort = server.bind_to_any_port(host);
    else if (!server.bind_to_port(host, port))
        boundPort = -1;
    if (boundPort <= 0) {
        fail(QStringLiteral("cannot listen on %1:%2 (port taken or address not available)")
                 .arg(QString::fromStdString(host))
                 .arg(port));
        return 1;
    }

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    // The handler only raises a flag; stopping the server from inside it would not be signal-safe.
    std::atomic<bool> finished{false};
    std::thread watcher([&] {
        while (!finished && !g_stopRequested)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // A stop asked for before the server has started listening would be lost: repeat it until
        // listening has ended.
        while (!finished) {
            server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    std::printf("vorlik-template-server: serving %s on http://%s:%d/\n", site.root().toLocal8Bit().constData(),
                host.c_str(), boundPort);
    std::fflush(stdout);
    const bool clean = server.listen_after_bind();
    finished = true;
    watcher.join();
    return clean || g_stopRequested ? 0 : 1;
}
