// One item with ten pictures downloaded over loopback by the downloader (a few pictures at a time),
// against fetching the same ten addresses one after another with curl, as a seller's script would.
#include "framework/FormState.h"
#include "net/NetServices.h"
#include "webtools/MainImageDownloader.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QProcess>
#include <QTemporaryDir>

#include <thread>

namespace {

constexpr int kPictures = 10;
constexpr int kPictureBytes = 150 * 1024; // a typical 800 x 800 main picture

// A multi-threaded loopback server: the item page and its pictures.
class ItemServer {
public:
    ItemServer() {
        std::string page = "<script>g_config={itemId:\"520\"};</script><ul>";
        for (int n = 1; n <= kPictures; ++n)
            page += "<li><a href=\"#\"><img src=\"//127.0.0.1:PORT/p/" + std::to_string(n) +
                    ".jpg_60x60q90.jpg\"></a></li>";
        page += "</ul>";
        m_picture.assign(kPictureBytes, '\x5a');
        m_server.Get("/p/(\\d+).jpg", [this](const httplib::Request&, httplib::Response& r) {
            // A little of the latency a picture server has, so that waiting dominates as it does for real.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            r.set_content(m_picture, "image/jpeg");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        const std::string port = std::to_string(m_port);
        for (size_t at = page.find("PORT"); at != std::string::npos; at = page.find("PORT"))
            page.replace(at, 4, port);
        m_page = page;
        m_server.Get("/detail.tmall.com/item.htm",
                     [this](const httplib::Request&, httplib::Response& r) { r.set_content(m_page, "text/html"); });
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
    std::string m_page, m_picture;
    int m_port = 0;
    std::thread m_thread;
};

void downloaderItemWithTenPictures(benchmark::State& state) {
    ItemServer server;
    vorlik::net::NetServices services(server.base());
    const vorlik::webtools::MainImageDownloader tool;
    vorlik::FormState form;
    form.setText(vorlik::webtools::MainImageDownloader::kAddress,
                 server.base() + QStringLiteral("/detail.tmall.com/item.htm"));
    QTemporaryDir desktop;
    for (auto _ : state) {
        const vorlik::Outcome o = tool.download(form, services, desktop.path(), {}, int(state.range(0)));
        if (o.refused() || o.notes.size() != kPictures)
            state.SkipWithError("download failed");
    }
}
BENCHMARK(downloaderItemWithTenPictures)
    ->Arg(4)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void curlTenPicturesOneAfterAnother(benchmark::State& state) {
    ItemServer server;
    QTemporaryDir desktop;
    for (auto _ : state) {
        for (int n = 1; n <= kPictures; ++n) {
            const QString address = server.base() + QStringLiteral("/p/%1.jpg").arg(n);
            const int rc = QProcess::execute(QStringLiteral("curl"), {QStringLiteral("-sf"), QStringLiteral("-o"),
                                                                      desktop.filePath(QString::number(n)), address});
            if (rc != 0)
                state.SkipWithError("curl failed");
        }
    }
}
BENCHMARK(curlTenPicturesOneAfterAnother)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
