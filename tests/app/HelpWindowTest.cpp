#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "common/FakeServices.h"
#include "common/TestDoubles.h"
#include "ui/WebEngine.h"
#include "ui_HelpWindow.h"
#include "ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>

using vorlik::app::HelpWindow;
using vorlik::app::MainWindow;

TEST(HelpWindow, ContactPicturesRemindThenOpenTheMessenger) {
    HelpWindow help;
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    EXPECT_EQ(help.windowTitle(), QStringLiteral("☆软件帮助说明☆"));
    EXPECT_EQ(help.size(), QSize(416, 396)); // inside fitted to the controls
    struct Case {
        QLabel* picture;
        QString text;
        QString address;
    };
    const Case cases[] = {
        {help.form().QQ在线图片框1, QStringLiteral("请直接表明问题，谢谢配合！\r\n本软件以外的问题拒绝回答！"),
         HelpWindow::contactAddress()},
        {help.form().加入QQ群, QStringLiteral("请遵守群规则，谢谢配合！\r\n禁止一切广告，敬请谅解！"),
         HelpWindow::groupAddress()},
    };
    for (const Case& c : cases) {
        vorlik::platform::MessageRecorder messages;
        vorlik::platform::BrowserRecorder browser;
        QTest::mouseClick(c.picture, Qt::LeftButton);
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages[0].caption, QStringLiteral("温馨提示！"));
        EXPECT_EQ(messages.messages[0].text, c.text);
        EXPECT_EQ(browser.opened, QStringList{c.address});
    }
    EXPECT_TRUE(HelpWindow::contactAddress().endsWith(QStringLiteral("&site=qq&menu=yes")));
    EXPECT_TRUE(HelpWindow::contactAddress().contains(QStringLiteral("/msgrd?v=3&uin=")));
    EXPECT_TRUE(HelpWindow::groupAddress().contains(QStringLiteral("/wpa/qunwpa?idkey=")));

    vorlik::platform::BrowserRecorder browser;
    QTest::mouseClick(help.form().点击访问论坛超级链接框1, Qt::LeftButton);
    EXPECT_EQ(browser.opened, QStringList{HelpWindow::forumHelpAddress()});
    EXPECT_TRUE(HelpWindow::forumHelpAddress().endsWith(QStringLiteral("/thread-30-1-1.html")));
    auto* timer = help.findChild<QTimer*>(QStringLiteral("点击访问论坛时钟1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 100);
}

TEST(HelpWindow, OpensOnceFromTheGearAndBringsBackAHiddenMainWindow) {
    vorlik::web::setEngineEnabled(false);
    vorlik::fakes::FakeServices services;
    MainWindow window(services);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.form().软件设置按钮, Qt::LeftButton);
    HelpWindow* help = window.helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->parent(), nullptr); // non-modal, without owner
    emit window.helpRequested();        // the tray menu's "软件帮助"
    EXPECT_EQ(window.helpWindow(), help);

    window.hide();
    help->close();
    EXPECT_TRUE(window.isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(window.helpWindow(), nullptr, 30000);
}
