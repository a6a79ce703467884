// The main window's home page before its browser engine is there: the picture from the last run stands
// in, or a plain frame. (The engine itself needs a display with OpenGL and window embedding, which the
// offscreen platform lacks: bench/bench_start checks under X that the engine comes after the first frame
// and that the main window keeps its one native window.)
#include "app/BrowserView.h"
#include "app/EarlyStart.h"
#include "framework/BackgroundWork.h"
#include "ui/WebEngine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>

using namespace vorlik;

namespace {

QImage filled(QColor colour) {
    QImage image(645, 415, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(HomePage, ShowsTheSavedPictureOrAPlainFrameUntilThePageIsThere) {
    web::setEngineEnabled(false);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cache/首页.png"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("cache"))));
    ASSERT_TRUE(filled(Qt::darkCyan).save(file));

    QWidget window;
    auto* first = new app::BrowserView(&window); // the first run: nothing saved yet
    first->setStillPictureFile(dir.filePath(QStringLiteral("none.png")));
    auto* later = new app::BrowserView(&window);
    later->setStillPictureFile(file);
    window.show();
    EXPECT_TRUE(first->stillPicture().isNull());
    ASSERT_FALSE(later->stillPicture().isNull());
    EXPECT_EQ(later->stillPicture().toImage().pixelColor(10, 10), QColor(Qt::darkCyan));
    EXPECT_FALSE(later->hasPage());
}

// The program reads the picture while Qt starts and hands it over; the view then never reads the file.
TEST(HomePage, TakesThePictureReadAtStart) {
    web::setEngineEnabled(false);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("首页.ppm")); // as the program keeps it
    ASSERT_TRUE(filled(Qt::darkCyan).save(file));

    app::EarlyStart early(
        file, [] { return 2; }, [] { return [] { return QStringLiteral("1"); }; });
    early.waitForFonts();
    EXPECT_EQ(early.runningCopies(), 2);
    EXPECT_EQ(early.versionFlag(), QStringLiteral("1"));
    EXPECT_EQ(app::EarlyStart(file, [] { return 1; }).versionFlag(), QString()); // not read

    ASSERT_TRUE(filled(Qt::darkRed).save(file)); // what the view would read now
    QWidget window;
    auto* view = new app::BrowserView(&window);
    view->setStillPictureFile(file);
    view->setStillPicture(early.homePicture());
    window.show();
    ASSERT_FALSE(view->stillPicture().isNull());
    EXPECT_EQ(view->stillPicture().toImage().pixelColor(10, 10), QColor(Qt::darkCyan));
}

// A program that ends before the flag has arrived (a second copy) does not wait for the read's time bound.
TEST(HomePage, AStartThatEndsStopsTheFlagRead) {
    bool stopped = false;
    {
        app::EarlyStart early(
            QString(), [] { return 1; },
            [&stopped] {
                return [&stopped] {
                    // Blocks like a read from a server that never answers, until the read is stopped.
                    std::mutex mutex;
                    std::condition_variable_any never;
                    std::unique_lock lock(mutex);
                    stopped = !never.wait(lock, currentStopToken(), [] { return false; });
                    return QString();
                };
            });
    }
    EXPECT_TRUE(stopped);
}

} // namespace
