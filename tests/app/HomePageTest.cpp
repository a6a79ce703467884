// The main window's home page before its browser engine is there: the picture from the last run stands
// in, or a plain frame. (The engine itself needs a display with OpenGL and window embedding, which the
// offscreen platform lacks: bench/bench_start checks under X that the engine comes after the first frame
// and that the main window keeps its one native window.)
#include "app/BrowserView.h"
#include "framework/ui/WebEngine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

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

} // namespace
