// One item with fifty 200 KB pictures on a loopback server that takes 50 ms over each answer, saved by the
// picture downloader (four at a time per host), against one curl process fetching the same fifty addresses
// one after another, as a seller's script would. The item page is in the old shape (pictures written as
// they come) and in today's shape (the item's JSON read, each picture decoded before it is written).
#include "framework/FormState.h"
#include "net/NetServices.h"
#include "webtools/MainImageDownloader.h"
#include "webtools/MainImageDownloaderPictures.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <thread>

namespace {

constexpr int kPictures = 50;
constexpr int kPictureBytes = 200 * 1024;
constexpr auto kAnswerDelay = std::chrono::milliseconds(50);

// A JPEG of noise, the smallest square one of at least kPictureBytes.
std::string picture() {
    QRandomGenerator random(7);
    for (int side = 200;; side += 10) {
        QImage image(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < side; ++x)
                line[x] = random.generate() | 0xff000000u;
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        if (bytes.size() >= kPictureBytes)
            return bytes.toStdString();
    }
}

// A multi-threaded loopback server: the item page in both shapes and its pictures.
class ItemServer {
public:
    ItemServer() {
        m_picture = picture();
        m_server.Get("/p/(\\d+).jpg", [this](const httplib::Request&, httplib::Response& r) {
            // The latency of a picture server far away: waiting dominates, as it does for real.
            std::this_thread::sleep_for(kAnswerDelay);
            r.set_content(m_picture, "image/jpeg");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        std::string old = "<script>g_config={itemId:\"520\"};</script><ul>";
        std::string today = "<script>window.__ICE_APP_CONTEXT__={\"loaderData\":{\"home\":{\"data\":{\"res\":{\"item\":"
                            "{\"itemId\":\"521\",\"title\":\"bench\",\"images\":[";
        for (int n = 1; n <= kPictures; ++n) {
            const std::string address = "http://127.0.0.1:" + std::to_string(m_port) + "/p/" + std::to_string(n) + ".jpg";
            old += "<li><a href=\"#\"><img src=\"" + address + "_60x60q90.jpg\"></a></li>";
            today += (n > 1 ? ",\"" : "\"") + address + "_400x400.jpg\"";
        }
        old += "</ul>";
        today += "]}}}}}}</script>";
        m_server.Get("/detail.tmall.com/old.htm",
                     [old](const httplib::Request&, httplib::Response& r) { r.set_content(old, "text/html"); });
        m_server.Get("/detail.tmall.com/item.htm",
                     [today](const httplib::Request&, httplib::Response& r) { r.set_content(today, "text/html"); });
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        for (int i = 0; i < 2000 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ItemServer() {
        m_server.stop();
        m_thread.join();
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:") + QString::number(m_port); }

private:
    httplib::Server m_server;
    std::string m_picture;
    int m_port = 0;
    std::thread m_thread;
};

// Arg 0: the old shape; 1: today's shape.
void downloaderFiftyPictures(benchmark::State& state) {
    ItemServer server;
    vorlik::net::NetServices services(server.base());
    using vorlik::webtools::MainImageDownloader;
    const MainImageDownloader::Job job{MainImageDownloader(), {}, {}, 4, vorlik::webtools::decodedPicture};
    vorlik::FormState form;
    form.setText(MainImageDownloader::kAddress,
                 server.base() + (state.range(0) ? QStringLiteral("/detail.tmall.com/item.htm")
                                                 : QStringLiteral("/detail.tmall.com/old.htm")));
    for (auto _ : state) {
        // A folder of its own each time: a second run would find every file there already.
        QTemporaryDir desktop;
        MainImageDownloader::Job run = job;
        run.folder = desktop.path();
        const MainImageDownloader::Report r = run.report(form, services);
        if (r.outcome.refused() || r.files.size() != kPictures)
            state.SkipWithError("download failed");
    }
}
BENCHMARK(downloaderFiftyPictures)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void curlFiftyPicturesOneAfterAnother(benchmark::State& state) {
    ItemServer server;
    QTemporaryDir desktop;
    QStringList args = {QStringLiteral("-sf")};
    for (int n = 1; n <= kPictures; ++n)
        args << QStringLiteral("-o") << desktop.filePath(QString::number(n))
             << server.base() + QStringLiteral("/p/%1.jpg").arg(n);
    for (auto _ : state) {
        if (QProcess::execute(QStringLiteral("curl"), args) != 0)
            state.SkipWithError("curl failed");
    }
}
BENCHMARK(curlFiftyPicturesOneAfterAnother)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
