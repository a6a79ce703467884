// One copy per user, a running copy brought to the front by a second start, and the program's icon.
#include "app/SingleInstance.h"
#include "app/MainWindow.h"
#include "common/FakeServices.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using vorlik::app::SingleInstance;

namespace {

QString uniqueName() {
    return QStringLiteral("vorlik-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

TEST(SingleInstance, SecondStartAsksTheRunningCopyToShowItsWindow) {
    const QString name = uniqueName();
    EXPECT_FALSE(SingleInstance::wakeRunningCopy(name, 300)); // nobody listens yet

    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QSignalSpy shown(&running, &SingleInstance::showRequested);
    EXPECT_TRUE(SingleInstance::wakeRunningCopy(name));
    ASSERT_TRUE(shown.wait(30000));

    // A second listener under the same name does not take the socket from the live copy.
    SingleInstance second(name);
    EXPECT_FALSE(second.listen());
    EXPECT_TRUE(SingleInstance::wakeRunningCopy(name));
    EXPECT_TRUE(shown.wait(30000));
}

TEST(SingleInstance, SocketLeftByAKilledCopyIsTakenOver) {
    const QString name = uniqueName();
    const QByteArray path = QDir(QDir::tempPath()).filePath(name).toLocal8Bit();
    // What a killed copy leaves behind: a bound socket file that nobody listens on.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);

    SingleInstance fresh(name);
    ASSERT_TRUE(fresh.listen());
    QSignalSpy shown(&fresh, &SingleInstance::showRequested);
    EXPECT_TRUE(SingleInstance::wakeRunningCopy(name));
    EXPECT_TRUE(shown.wait(30000));
}

TEST(ProgramIcon, DrawnAtEverySizeAndUsedByTheMainWindow) {
    const QIcon icon = vorlik::app::programIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 32, 256}) {
        const QImage drawn = icon.pixmap(size).toImage();
        ASSERT_EQ(drawn.width(), size);
        // The orange tile at the centre line's left, white marks inside, transparent corners.
        EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 0) << size;
        EXPECT_GT(drawn.pixelColor(size / 8, size / 2).red(), 200) << size;
        EXPECT_LT(drawn.pixelColor(size / 8, size / 2).blue(), 80) << size;
    }
    // The window takes it once it has been drawn: the SVG renderer is not loaded before its first frame.
    vorlik::fakes::FakeServices services;
    vorlik::app::MainWindow window(services);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.hasBeenDrawn() && !window.windowIcon().isNull(); }, 30000));
    EXPECT_FALSE(window.windowIcon().pixmap(32).isNull());
}

TEST(TrayMenu, HidingIsOfferedOnlyWithATrayIcon) {
    vorlik::fakes::FakeServices services;
    vorlik::app::MainWindow window(services);
    window.installTrayIcon(); // the offscreen desktop has no status area, so no icon
    ASSERT_EQ(window.trayIcon(), nullptr);
    emit window.trayMenu()->aboutToShow();
    EXPECT_FALSE(window.hideAction()->isVisible());
    EXPECT_EQ(window.hideAction()->text(), QStringLiteral("隐藏软件"));
}

} // namespace
