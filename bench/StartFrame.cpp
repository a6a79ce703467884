// Records the assistant's first frame for bench_start's floor: the main window, built as the program
// builds it, is drawn once into a QPicture (every text with its font, every picture, every fill, in
// order) and saved as FILE; FILE.home names the home page's area (x y width height) on its first line,
// the picture kept from the last run on its second, and on the lines after the parts of the area that
// show (x y width height each): the floor draws the picture there itself, centred in the area, as the
// assistant reads it from that file, uncompressed. Run with an empty cache folder, so that the
// recorded frame holds no home picture of its own:
//
//   XDG_CACHE_HOME=$(mktemp -d) QT_QPA_PLATFORM=offscreen bench_start_frame FILE [PICTURE]
#include "app/AppServices.h"
#include "app/BrowserView.h"
#include "app/MainWindow.h"
#include "framework/BackgroundWork.h"
#include "framework/Services.h"
#include "ui/UiFont.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QRegion>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication::setApplicationName(QStringLiteral("Vorlik装修助手"));
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_start_frame FILE [PICTURE]\n");
        return 2;
    }
    vorlik::useUiFont();
    const auto services = vorlik::app::makeServices();
    vorlik::BackgroundWork backgroundWork;
    vorlik::app::MainWindow window(*services);
    bool drawn = false;
    QObject::connect(&window, &vorlik::app::MainWindow::drawn, [&drawn] { drawn = true; });
    window.showCentred();
    QElapsedTimer waited;
    waited.start();
    while (!drawn && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!drawn) {
        std::fprintf(stderr, "bench_start_frame: the main window was not drawn\n");
        return 1;
    }

    QPicture frame;
    {
        QPainter painter(&frame);
        window.render(&painter);
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const auto* home = window.findChild<vorlik::app::BrowserView*>();
    const QRect area = home ? QRect(home->mapTo(&window, QPoint()), home->size()) : QRect();
    QFile sidecar(file + QStringLiteral(".home"));
    const QString picture = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const auto line = [](const QRect& r) { return QStringLiteral("%1 %2 %3 %4\n").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
    QString text = line(area) + picture + u'\n';
    // What of the area shows: inside every enclosing widget, and not under the widgets above it.
    QRegion shown(area);
    for (const QWidget* w = home; w && w != &window; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        shown &= QRect(parent->mapTo(&window, QPoint()), parent->size());
        bool above = false;
        for (const QObject* child : parent->children()) {
            const auto* sibling = qobject_cast<const QWidget*>(child);
            if (child == w)
                above = true;
            else if (above && sibling && sibling->isVisible() && !sibling->isWindow())
                shown -= QRect(sibling->mapTo(&window, QPoint()), sibling->size());
        }
    }
    for (const QRect& part : shown)
        text += line(part);
    if (!frame.save(file) || !sidecar.open(QIODevice::WriteOnly) || sidecar.write(text.toUtf8()) < 0) {
        std::fprintf(stderr, "bench_start_frame: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
