// From exec to the main window on screen, measured from outside: the assistant beside a bare Qt Widgets
// main window of the same size that this program shows itself (`bench_start --bare`), and beside a floor
// that draws the assistant's first frame with no logic at all (`bench_start --floor FILE`: the frame
// recorded by bench_start_frame, every text with its font and every picture, replayed in one paint event,
// and the home page's kept picture read from its file and drawn where the assistant draws it), round by
// round in one run, medians of the rounds. Needs an X display with a window manager:
//
//   xvfb-run -a -s '-screen 0 1280x800x24' sh -c 'openbox & sleep 1; build/dev/bench/bench_start'
//
// A window counts as drawn once its sidebar strip (the part that holds the logo and the sidebar's
// entries) shows what it shows once the program has settled; the first round of each program, not
// counted, takes that picture. The first round also watches the assistant's window for a while: its
// native window must be made once and live until the program ends.
//
// --server names what answers at the template-server address the assistant was built with:
//   served    the bundled server (default)     refused   nothing listens
//   blackhole connections are taken, nothing is ever answered
//   drip      an answer starts, then one byte every 200 ms
#include "vorlik/BuildConfig.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPicture>
#include <QStandardPaths>
#include <QUrl>

#include <xcb/xcb.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 737;
constexpr int kHeight = 440;
constexpr int kStripWidth = 127; // the sidebar strip, logo and entries, without the version line below
constexpr int kStripHeight = 330;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int bareWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setFixedSize(kWidth, kHeight);
    window.show();
    return app.exec();
}

// The assistant's first frame, drawn in one paint event.
class Floor : public QWidget {
public:
    explicit Floor(const QString& file) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setWindowTitle(QStringLiteral("floor"));
        setFixedSize(kWidth, kHeight);
        m_frame.load(file);
        QFile home(file + QStringLiteral(".home"));
        if (home.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> lines = home.readAll().split('\n');
            const QList<QByteArray> area = lines.value(0).split(' ');
            if (area.size() == 4)
                m_home = QRect(area[0].toInt(), area[1].toInt(), area[2].toInt(), area[3].toInt());
            m_still = QImage(QString::fromUtf8(lines.value(1)));
            for (qsizetype i = 2; i < lines.size(); ++i) {
                const QList<QByteArray> r = lines[i].split(' ');
                if (r.size() == 4)
                    m_shown += QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
            }
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPicture(0, 0, m_frame);
        if (!m_still.isNull()) {
            QRect at(QPoint(), m_still.size());
            at.moveCenter(m_home.center());
            painter.setClipRegion(m_shown);
            painter.drawImage(at, m_still);
        }
    }

private:
    QPicture m_frame;
    QRect m_home;
    QRegion m_shown; // of the home area, what other parts of the window leave in sight
    QImage m_still;
};

int floorWindow(int argc, char** argv, const char* file) {
    QApplication app(argc, argv);
    Floor window(QString::fromLocal8Bit(file));
    window.show();
    return app.exec();
}

struct Round {
    double mappedMs = -1;
    double drawnMs = -1;
    bool windowMadeOnce = true;
};

class XDisplay {
public:
    XDisplay() : m_c(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(m_c)) {
            std::fprintf(stderr, "no X display\n");
            std::exit(2);
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_c);
    }
    ~XDisplay() { xcb_disconnect(m_c); }

    // Starts `argv`, waits for its main window to be mapped and drawn (equal to `reference` in the
    // sidebar strip; with an empty reference: `settleMs` after mapping, when the strip is taken as the
    // reference), then watches the window for `watchMs` more and ends the program.
    Round run(const std::vector<std::string>& argv, std::vector<uint8_t>& reference, int settleMs, int watchMs) {
        drain();
        Round round;
        const Clock::time_point t0 = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        xcb_window_t window = 0;
        Clock::time_point mappedAt;
        const Clock::time_point giveUp = t0 + std::chrono::seconds(60);
        while (Clock::now() < giveUp) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
                const uint8_t type = e->response_type & 0x7f;
                if (type == XCB_CREATE_NOTIFY) {
                    const auto* c = reinterpret_cast<xcb_create_notify_event_t*>(e);
                    if (c->parent == m_root && c->width == kWidth && c->height == kHeight) {
                        if (window == 0) {
                            window = c->window;
                            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                            xcb_change_window_attributes(m_c, window, XCB_CW_EVENT_MASK, &mask);
                            if (isViewable(window))
                                round.mappedMs = msSince(t0), mappedAt = Clock::now();
                        } else {
                            round.windowMadeOnce = false;
                        }
                    }
                } else if (type == XCB_MAP_NOTIFY) {
                    const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                    if (m->window == window && round.mappedMs < 0)
                        round.mappedMs = msSince(t0), mappedAt = Clock::now();
                } else if (type == XCB_DESTROY_NOTIFY) {
                    const auto* d = reinterpret_cast<xcb_destroy_notify_event_t*>(e);
                    if (d->window == window)
                        round.windowMadeOnce = false;
                }
                std::free(e);
            }
            if (round.mappedMs >= 0 && round.drawnMs < 0) {
                if (reference.empty()) {
                    if (Clock::now() - mappedAt >= std::chrono::milliseconds(settleMs)) {
                        reference = strip(window);
                        round.drawnMs = msSince(t0);
                    }
                } else if (strip(window) == reference) {
                    round.drawnMs = msSince(t0);
                }
            }
            if (round.drawnMs >= 0 && Clock::now() - mappedAt >= std::chrono::milliseconds(watchMs))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return round;
    }

private:
    void drain() {
        xcb_flush(m_c);
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_c))
            std::free(e);
    }

    bool isViewable(xcb_window_t w) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, w), nullptr);
        const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return viewable;
    }

    std::vector<uint8_t> strip(xcb_window_t w) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            m_c, xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, kStripWidth, kStripHeight, ~0u), nullptr);
        if (!image)
            return {};
        const uint8_t* data = xcb_get_image_data(image);
        std::vector<uint8_t> bytes(data, data + xcb_get_image_data_length(image));
        std::free(image);
        return bytes;
    }

    xcb_connection_t* m_c;
    xcb_window_t m_root;
};

// What answers at the template-server address while the assistant starts.
class Server {
public:
    Server(const std::string& mode, const std::string& serverProgram, const std::string& content) {
        const QUrl base(QString::fromUtf8(vorlik::config::kTemplateServer));
        const std::string host = base.host().toStdString();
        const int port = base.port(80);
        if (mode == "served") {
            m_pid = fork();
            if (m_pid == 0) {
                const std::string p = std::to_string(port);
                execl(serverProgram.c_str(), serverProgram.c_str(), "--root", content.c_str(), "--host", host.c_str(),
                      "--port", p.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            std::this_thread::sleep_for(std::chrono::seconds(1));
        } else if (mode == "blackhole" || mode == "drip") {
            m_listener = socket(AF_INET, SOCK_STREAM, 0);
            const int yes = 1;
            setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(uint16_t(port));
            inet_pton(AF_INET, host.c_str(), &a.sin_addr);
            if (bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_listener, 64) != 0) {
                std::fprintf(stderr, "cannot listen at %s:%d\n", host.c_str(), port);
                std::exit(2);
            }
            if (mode == "drip")
                m_thread = std::thread([this] { drip(); });
        } else if (mode != "refused") {
            std::fprintf(stderr, "unknown --server %s\n", mode.c_str());
            std::exit(2);
        }
    }
    ~Server() {
        m_stop = true;
        if (m_listener >= 0)
            shutdown(m_listener, SHUT_RDWR), close(m_listener);
        if (m_thread.joinable())
            m_thread.join();
        if (m_pid > 0)
            kill(m_pid, SIGTERM), waitpid(m_pid, nullptr, 0);
    }

private:
    void drip() {
        std::vector<std::thread> clients;
        while (!m_stop) {
            const int client = accept(m_listener, nullptr, nullptr);
            if (client < 0)
                break;
            clients.emplace_back([this, client] {
                const char head[] = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";
                send(client, head, sizeof head - 1, MSG_NOSIGNAL);
                while (!m_stop && send(client, "x", 1, MSG_NOSIGNAL) == 1)
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                close(client);
            });
        }
        for (std::thread& t : clients)
            t.join();
    }

    pid_t m_pid = -1;
    int m_listener = -1;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return bareWindow(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--floor") == 0)
        return floorWindow(argc, argv, argv[2]);

    int rounds = 8;
    std::string serverMode = "served";
    std::string program = VORLIK_PROGRAM;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--server") == 0)
            serverMode = argv[i + 1];
        else if (std::strcmp(argv[i], "--program") == 0)
            program = argv[i + 1];
    }
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        std::fprintf(stderr, "cannot find this program\n");
        return 2;
    }
    Server server(serverMode, VORLIK_TEMPLATE_SERVER_PROGRAM, VORLIK_SERVER_CONTENT);
    XDisplay display;
    const std::vector<std::string> bare = {self, "--bare"};
    const std::vector<std::string> assistant = {program};

    // First rounds: the settled pictures, and the assistant's window watched while its web pages come up
    // (which keeps the home page's picture for the next start).
    std::vector<uint8_t> bareReference, floorReference, assistantReference;
    display.run(bare, bareReference, 1000, 1000);
    const Round watched = display.run(assistant, assistantReference, 3000, 10000);
    // The floor's frame, recorded off screen with an empty cache (no home picture in the frame itself).
    char scratch[] = "/tmp/bench_start_XXXXXX";
    if (!mkdtemp(scratch)) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 2;
    }
    const std::string frameFile = std::string(scratch) + "/frame.pic";
    QCoreApplication::setApplicationName(QStringLiteral("Vorlik装修助手"));
    const std::string still =
        QString(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/首页.ppm")).toStdString();
    const std::string record = "XDG_CACHE_HOME=" + std::string(scratch) + " QT_QPA_PLATFORM=offscreen '" +
                               VORLIK_START_FRAME + "' '" + frameFile + "' '" + still + "'";
    if (std::system(record.c_str()) != 0) {
        std::fprintf(stderr, "the first frame could not be recorded\n");
        return 1;
    }
    const std::vector<std::string> floor = {self, "--floor", frameFile};
    display.run(floor, floorReference, 1000, 1000);
    if (bareReference.empty() || floorReference.empty() || assistantReference.empty()) {
        std::fprintf(stderr, "a window did not appear\n");
        return 1;
    }

    std::vector<double> bareMapped, bareDrawn, floorMapped, floorDrawn, mapped, drawn, ratios;
    bool madeOnce = watched.windowMadeOnce;
    for (int r = 0; r < rounds; ++r) {
        const Round b = display.run(bare, bareReference, 0, 0);
        const Round f = display.run(floor, floorReference, 0, 0);
        const Round a = display.run(assistant, assistantReference, 0, 0);
        std::printf("round %d: bare mapped %.0f drawn %.0f ms | floor mapped %.0f drawn %.0f ms | vorlik mapped %.0f "
                    "drawn %.0f ms\n",
                    r + 1, b.mappedMs, b.drawnMs, f.mappedMs, f.drawnMs, a.mappedMs, a.drawnMs);
        std::fflush(stdout);
        bareMapped.push_back(b.mappedMs), bareDrawn.push_back(b.drawnMs);
        floorMapped.push_back(f.mappedMs), floorDrawn.push_back(f.drawnMs);
        mapped.push_back(a.mappedMs), drawn.push_back(a.drawnMs);
        ratios.push_back(a.drawnMs / f.drawnMs);
        madeOnce = madeOnce && a.windowMadeOnce;
    }
    std::remove((frameFile + ".home").c_str());
    std::remove(frameFile.c_str());
    rmdir(scratch);
    const double ratio = median(drawn) / median(bareDrawn);
    std::printf("server: %s, %d rounds (medians)\n", serverMode.c_str(), rounds);
    std::printf("bare window:  mapped %.0f ms, drawn %.0f ms\n", median(bareMapped), median(bareDrawn));
    std::printf("floor:        mapped %.0f ms, drawn %.0f ms (the same first frame, no logic)\n",
                median(floorMapped), median(floorDrawn));
    std::printf("vorlik:       mapped %.0f ms, drawn %.0f ms (%.2fx the bare window, %.2fx the floor)\n",
                median(mapped), median(drawn), ratio, median(drawn) / median(floorDrawn));
    std::sort(ratios.begin(), ratios.end());
    std::printf("round by round, the assistant drawn / the floor drawn: median %.2fx, %.2fx to %.2fx\n", median(ratios),
                ratios.front(), ratios.back());
    std::printf("main window made once (same window id from first map to exit): %s\n", madeOnce ? "yes" : "NO");
    return madeOnce ? 0 : 1;
}
