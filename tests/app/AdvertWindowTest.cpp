#include "app/AdvertWindow.h"
#include "common/FakeServices.h"
#include "common/TestDoubles.h"
#include "platform/IniFile.h"
#include "ui_AdvertWindow.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using vorlik::app::AdvertWindow;

namespace {

QByteArray pngPicture() {
    QImage image(380, 240, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class AdvertWindowTest : public ::testing::Test {
protected:
    AdvertWindowTest() {
        services.clock = QDateTime(QDate(2024, 3, 7), QTime(9, 30));
        advertise(QStringLiteral("<div>~http://img.example/ad.png~<a>@https://shop.example/sale@</a></div>"));
        services.pages.insert(QStringLiteral("http://img.example/ad.png"), pngPicture());
    }
    void advertise(const QString& text) {
        services.remoteTexts.insert(QStringLiteral("/ruanjian/1.9/lunbo_shoujiao/"), text);
    }
    QString settings() const { return dir.filePath(QStringLiteral("配置.ini")); }
    AdvertWindow* open() {
        auto* advert = new AdvertWindow(services, settings(), &owner);
        advert->slideIn();
        return advert;
    }

    vorlik::fakes::FakeServices services;
    QTemporaryDir dir;
    QWidget owner;
    vorlik::platform::BrowserRecorder browser;
};

} // namespace

TEST_F(AdvertWindowTest, SlidesIntoTheCornerWithItsPicture) {
    QPointer<AdvertWindow> advert = open();
    EXPECT_TRUE(advert->isVisible());
    EXPECT_EQ(advert->size(), QSize(380, 240));
    EXPECT_TRUE(advert->windowFlags() & Qt::FramelessWindowHint);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // No taskbar on the test screen: height 0, so the window hangs 3 pixels below the bottom edge.
    EXPECT_EQ(advert->pos(), QPoint(screen.width() - 380, screen.height() + 3 - 240));
    EXPECT_EQ(advert->pos(), advert->restPosition());
    EXPECT_FALSE(advert->form().右下角广告图片框->pixmap().isNull());
    EXPECT_EQ(advert->windowOpacity(), 1.0);
    delete advert;
}

TEST_F(AdvertWindowTest, FailedPictureStillSlidesIn) {
    services.pages.clear();
    QPointer<AdvertWindow> advert = open();
    EXPECT_TRUE(advert->isVisible());
    EXPECT_TRUE(advert->form().右下角广告图片框->pixmap().isNull());
    delete advert;
}

TEST_F(AdvertWindowTest, ClickOnThePictureOpensOnlyWebPages) {
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("~x~@https://shop.example/sale@"), {QStringLiteral("https://shop.example/sale")}},
        {QStringLiteral("~x~@javascript:alert(1)@"), {}},
        {QStringLiteral("no markers at all"), {}},
    };
    for (const auto& [text, opened] : cases) {
        SCOPED_TRACE(text.toStdString());
        advertise(text);
        browser.opened.clear();
        QPointer<AdvertWindow> advert = open();
        QTest::mouseClick(advert->form().右下角广告图片框, Qt::LeftButton, {}, QPoint(200, 100));
        EXPECT_EQ(browser.opened, opened);
        delete advert;
    }
}

TEST_F(AdvertWindowTest, DecliningStoresTheDayAtOnceThenFadesAway) {
    QPointer<AdvertWindow> advert = open();
    // Only lower bounds on this clock: a loaded machine makes the fade later, never sooner.
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(advert->form().不再显示按钮, Qt::LeftButton);
    EXPECT_EQ(vorlik::platform::ini::read(settings(), QStringLiteral("软件配置"), QStringLiteral("不再显示广告")),
              QStringLiteral("3.7"));
    EXPECT_TRUE(advert->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(advert && advert->windowOpacity() < 1.0, 30000);
    EXPECT_GE(clock.elapsed(), 1000);
    QTRY_VERIFY_WITH_TIMEOUT(advert.isNull(), 30000); // closed and gone after the 51 steps
    EXPECT_GE(clock.elapsed(), 1000 + 51 * 15);
}
