// vorlik-template-server: serves the template server's texts and pages from a folder, and the visit
// counter, so that the assistant runs against a server of our own.
#include "framework/Gbk.h"
#include "server/BoundedServer.h"
#include "server/Site.h"

#include <vorlik/BuildConfig.h>

#include <httplib.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include <sys/resource.h>
#include <sys/socket.h>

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

// The listening socket, as last handed to listeningSocketOptions.
std::atomic<socket_t> g_listeningSocket{INVALID_SOCKET};

// The library's default lets a second server share the port (SO_REUSEPORT), which would split the
// visit counts between two processes; a taken port must be an error instead.
void listeningSocketOptions(socket_t sock) {
    g_listeningSocket = sock;
    int yes = 1;
#ifdef _WIN32
    setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
#else
    // A restart may bind while the previous run's connections linger in TIME_WAIT; it still cannot
    // share a port that something listens on.
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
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
    const QCommandLineOption maxCountersOption(
        QStringLiteral("max-counters"), QStringLiteral("Most visit-counter accounts kept."), QStringLiteral("count"),
        QString::number(vorlik::server::kDefaultMaxCounters));
    const vorlik::server::Limits defaults;
    const QCommandLineOption headTimeoutOption(
        QStringLiteral("head-timeout"),
        QStringLiteral("Seconds a client has to send a whole request head (fractions allowed)."),
        QStringLiteral("seconds"), QString::number(double(defaults.head.count()) / 1000));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Prints the version."));
    parser.addOptions({rootOption, hostOption, portOption, maxCountersOption, headTimeoutOption, versionOption});
    // Not QCommandLineParser::process: it exits 1 on a usage error, where scripts expect 2 with the usage.
    if (!parser.parse(QCoreApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
        const QStringList unknown = parser.unknownOptionNames();
        fail(!unknown.isEmpty()          ? QStringLiteral("unknown option: ") +
                                               (unknown.constFirst().size() > 1 ? u"--"_qs : u"-"_qs) + unknown.constFirst()
             : parser.errorText().isEmpty() ? QStringLiteral("unexpected argument: ") +
                                                  parser.positionalArguments().constFirst()
                                            : parser.errorText());
        std::fputs(parser.helpText().toLocal8Bit().constData(), stderr);
        return 2;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("vorlik-template-server %s\n", vorlik::config::kVersion);
        return 0;
    }

    bool portOk = false;
    const int port = parser.value(portOption).toInt(&portOk);
    if (!portOk || port < 0 || port > 65535) {
        fail(QStringLiteral("not a port: ") + parser.value(portOption));
        return 2;
    }
    bool maxCountersOk = false;
    const int maxCounters = parser.value(maxCountersOption).toInt(&maxCountersOk);
    if (!maxCountersOk || maxCounters < 0) {
        fail(QStringLiteral("not a count: ") + parser.value(maxCountersOption));
        return 2;
    }
    bool headTimeoutOk = false;
    const double headTimeout = parser.value(headTimeoutOption).toDouble(&headTimeoutOk);
    if (!headTimeoutOk || !(headTimeout > 0) || headTimeout > 3600) {
        fail(QStringLiteral("not a time in seconds: ") + parser.value(headTimeoutOption));
        return 2;
    }
    vorlik::server::Limits limits;
    limits.head = std::chrono::milliseconds(std::max<qint64>(1, qRound64(headTimeout * 1000)));
#ifndef _WIN32
    // Every connection waiting for its head holds a file: take as many as the system allows, and close
    // the waiting connection due first well before they run out, so that new clients are still taken.
    if (rlimit files{}; ::getrlimit(RLIMIT_NOFILE, &files) == 0) {
        constexpr rlim_t kEnough = 65536;
        if (files.rlim_cur < std::min(files.rlim_max, kEnough)) {
            files.rlim_cur = std::min(files.rlim_max, kEnough);
            ::setrlimit(RLIMIT_NOFILE, &files);
            ::getrlimit(RLIMIT_NOFILE, &files);
        }
        constexpr rlim_t kOtherFiles = 512; // connections being answered, count files, the program's own
        const rlim_t spare = files.rlim_cur > 2 * kOtherFiles ? files.rlim_cur - kOtherFiles : files.rlim_cur / 2;
        limits.waiting = std::min<std::size_t>(limits.waiting, std::size_t(spare));
    }
#endif
    vorlik::server::Site site(parser.value(rootOption), maxCounters);
    if (!site.valid()) {
        fail(QStringLiteral("no such folder: ") + parser.value(rootOption));
        return 2;
    }
    // Pages are served from a read-only root all the same; only the counter needs to write.
    if (QString why; !site.counterStorable(&why))
        fail(QStringLiteral("visit counts cannot be stored (%1); the counter will answer with errors").arg(why));
    const std::string host = parser.value(hostOption).toStdString();

    vorlik::server::BoundedServer server(limits);
    server.set_socket_options(listeningSocketOptions);
    server.Get("/count2/count.asp", [&site](const httplib::Request& request, httplib::Response& response) {
        using Error = vorlik::server::Site::CountError;
        const QString id = QString::fromStdString(request.get_param_value("id"));
        const auto count = site.countVisit(id);
        if (!count.value) {
            switch (count.error) {
            case Error::BadId:
                response.status = 400;
                break;
            case Error::Full:
                response.status = 503;
                fail(QStringLiteral("visit counter full: no account made for id %1").arg(id));
                break;
            case Error::Corrupt:
                response.status = 500;
                fail(QStringLiteral("the stored count of id %1 is not a number; left as it is").arg(id));
                break;
            case Error::Unstorable:
                response.status = 500;
                fail(QStringLiteral("the count of id %1 could not be stored").arg(id));
                break;
            }
            return;
        }
        const QByteArray page = vorlik::gbk::encode(QStringLiteral("累计访问：%1&#10;").arg(*count.value));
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

#ifndef _WIN32
    // The library listens with a queue of 5 connections: a burst of clients beyond that waits a second
    // or more for the kernel to retry. Listening again only makes the queue longer.
    ::listen(g_listeningSocket, SOMAXCONN);
#endif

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
    server.finish();
    return clean || g_stopRequested ? 0 : 1;
}
