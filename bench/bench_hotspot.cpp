// The hot-spot editor while a seller drags an area over a long detail picture: one frame of the
// picture's visible part with 50 areas on it, painted after each mouse move of the drag.
#include "framework/Services.h"
#include "generators/hotspot/HotSpotCanvas.h"
#include "generators/hotspot/HotSpotMap.h"
#include "generators/hotspot/HotSpotMapWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QImage>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>

namespace {

class PictureServices : public vorlik::Services {
public:
    explicit PictureServices(QByteArray picture) : m_picture(std::move(picture)) {}
    QString remoteText(const QString&) override { return {}; }
    QByteArray httpGet(const QString&) override { return m_picture; }
    QByteArray comHttpGet(const QString&) override { return m_picture; }

private:
    QByteArray m_picture;
};

QByteArray detailPicture() {
    // A picture with detail everywhere, as a product photo has, not one flat colour.
    QImage image(1920, 5000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 1920, 5000);
    g.setColorAt(0, Qt::darkCyan);
    g.setColorAt(1, Qt::yellow);
    p.fillRect(image.rect(), g);
    for (int y = 0; y < 5000; y += 37)
        p.drawLine(0, y, 1920, 5000 - y);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

void dragFrameWith50Areas(benchmark::State& state) {
    PictureServices services(detailPicture());
    vorlik::hotspot::HotSpotMapWindow window(services);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    window.findChild<QLineEdit*>(vorlik::hotspot::HotSpotMap::kPicture)
        ->setText(QStringLiteral("https://img.example/d.jpg"));
    const QDeadlineTimer deadline(30000);
    while (window.picture().state() != vorlik::PictureLoader::State::Loaded && !deadline.hasExpired())
        QTest::qWait(10);
    if (window.picture().state() != vorlik::PictureLoader::State::Loaded) {
        state.SkipWithError("picture did not load");
        return;
    }
    // 50 areas: five columns of ten, the first ones in the visible part of the picture.
    QList<vorlik::hotspot::Area> areas;
    for (int i = 0; i < 50; ++i)
        areas.append(vorlik::hotspot::Area{(i % 5) * 380 + 10, (i / 5) * 120 + 10, 300, 100,
                                           QStringLiteral("https://shop.example/%1").arg(i), QStringLiteral("_blank"),
                                           QStringLiteral("标题%1").arg(i)});
    window.findChild<QPlainTextEdit*>(vorlik::hotspot::HotSpotMap::kAreas)
        ->setPlainText(vorlik::hotspot::HotSpotMap::writeAreas(areas));
    QWidget* canvas = window.canvas();
    QWidget* viewport = window.findChild<QScrollArea*>(QStringLiteral("图片滚动区"))->viewport();
    QApplication::processEvents();

    const QPoint start(160, 60); // inside the first area
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    int step = 0;
    for (auto _ : state) {
        ++step;
        QTest::mouseMove(canvas, start + QPoint(step % 200, (step * 3) % 150));
        viewport->repaint(); // the whole visible part, not only what the move made dirty
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, start);
    state.counters["visible_px"] = viewport->width() * viewport->height();
}
BENCHMARK(dragFrameWith50Areas)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
