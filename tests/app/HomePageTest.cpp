// The main window's home page: the browser engine is a module opened after the window's first frame,
// a picture from the last run stands in until the page has drawn itself, and the window keeps its one
// native window throughout.
#include "app/BrowserView.h"
#include "app/MainWindow.h"
#include "common/FakeServices.h"
#include "ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using namespace vorlik;

namespace {

QImage filled(QColor colour) {
    QImage image(645, 415, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(HomePage, ShowsTheSavedPictureOrAPlainFrameUntilThePageIsThere) {
    app::BrowserView::setEngineEnabled(false);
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

TEST(HomePage, TheEngineComesAfterTheFirstFrameInTheWindowItWasShownWith) {
    app::BrowserView::setEngineEnabled(true);
    app::BrowserView::setModuleFile(QStringLiteral(VORLIK_WEB_MODULE));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cache/首页.png"));

    fakes::FakeServices services;
    app::MainWindow window(services);
    app::BrowserView* home = window.form().轮播首焦_超文本浏览框;
    home->setStillPictureFile(file);
    home->setAddress(QUrl(QStringLiteral("data:text/html,<body style='background:%23c03'>Vorlik</body>")));
    window.show();
    const WId shownWith = window.winId();
    const QWindow* handle = window.windowHandle();
    EXPECT_FALSE(home->hasPage()) << "nothing of the engine before the first frame";

    QSignalSpy ready(home, &app::BrowserView::pageReady);
    ASSERT_TRUE(ready.wait(120000)) << "the page never drew itself";
    EXPECT_TRUE(home->hasPage());
    EXPECT_TRUE(home->stillPicture().isNull()) << "the page itself shows";
    EXPECT_EQ(window.winId(), shownWith);
    EXPECT_EQ(window.windowHandle(), handle);
    EXPECT_TRUE(QFileInfo::exists(file)) << "the picture for the next run is kept";
    app::BrowserView::setEngineEnabled(false);
}

} // namespace
