/*
 * Drives the real main window with fake services, and with recorders that catch the messages and
 * browser addresses it sends out. Simulated clicks, tray actions and close requests go in; the
 * tests then look at the page on show, the enabled sidebar entries, the launcher's open windows,
 * the recorders and the emitted signals. Windows that close are deleted later through the event
 * queue, so a test that checks for their end must first deliver the deferred deletions.
 */
#include "app/MainWindow.h"
#include "app/PictureButton.h"
#include "app/ToolLauncher.h"
#include "common/FakeServices.h"
#include "common/TestDoubles.h"
#include "ui/ToolWindow.h"
#include "ui/WebEngine.h"
#include "preview/live/LivePreview.h"
#include "preview/live/LivePreviewWindow.h"
#include "ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace vorlik;
using app::PictureButton;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    // Runs once before the first window is built, so that no window in this suite starts a browser
    // engine.
    static void SetUpTestSuite() { web::setEngineEnabled(false); }

    // Waiting until the window is exposed matters because the tests send mouse clicks and check
    // visibility. If the wait fails, GoogleTest skips the test body.
    void SetUp() override {
        window = std::make_unique<app::MainWindow>(services);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        // Tool windows have no parent, so Qt does not delete them along with the main window. They
        // are closed here while the launcher can still be reached.
        window->launcher().closeAll();
        window.reset();
    }

    Ui::MainWindow& ui() { return window->form(); }
    // The index of the page on show: 0 is home, 1 and 2 are the two code generation pages, 3 is
    // opened by 其他工具按钮 and 4 by 活动模块按钮.
    int page() { return ui().高级选择夹1->currentIndex(); }
    // Sends real mouse events, so a disabled button ignores the click, as it would for a user.
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Gives null when no tile has this object name.
    PictureButton* tile(QStringView name) { return window->findChild<PictureButton*>(name.toString()); }
    // This order gives each digit of sidebarState() its place. The selected entry is the disabled
    // one, so "011111" means that 代码生成按钮 is selected.
    QList<PictureButton*> sidebar() {
        return {ui().代码生成按钮, ui().其他工具按钮, ui().活动模块按钮, ui().查看教程按钮, ui().访问官网按钮, ui().官方店铺按钮};
    }
    // Which sidebar entries are enabled, as a string of 1s and 0s in sidebar order.
    QString sidebarState() {
        QString s;
        for (PictureButton* b : sidebar())
            s += b->isEnabled() ? u'1' : u'0';
        return s;
    }

    // The services and recorders are declared before the window, so they exist when it is built
    // and outlive it.
    fakes::FakeServices services;
    platform::MessageRecorder messages;
    platform::BrowserRecorder browser;
    std::unique_ptr<app::MainWindow> window;
};

TEST_F(MainWindowTest, StartsOnTheHomePage) {
    EXPECT_EQ(window->windowTitle(), u"Vorlik装修助手"_qs);
    EXPECT_EQ(window->size(), QSize(737, 440));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(page(), 0);
    EXPECT_FALSE(ui().第一页按钮->isVisible());
    EXPECT_FALSE(ui().第二页按钮->isVisible());
    EXPECT_FALSE(ui().分割线图片框->isVisible());
    // No entry is disabled, so nothing in the sidebar is selected at the start.
    EXPECT_EQ(sidebarState(), u"111111"_qs);
    // Only the end of the address is compared, so the check holds whatever server stands before
    // it.
    EXPECT_TRUE(ui().轮播首焦_超文本浏览框->address().toString().endsWith(u"/ruanjian/1.9/lunbo_shoujiao/"_qs));
    EXPECT_TRUE(ui().公告文本滚动_超文本浏览框->address().toString().endsWith(u"/ruanjian/1.9/gonggao.html"_qs));
    EXPECT_EQ(ui().菜单按钮->toolTip(), u"菜单"_qs);
    EXPECT_EQ(ui().最小化按钮->toolTip(), u"最小化"_qs);
    EXPECT_EQ(ui().关闭软件按钮->toolTip(), u"关闭软件"_qs);
    EXPECT_EQ(ui().软件设置按钮->toolTip(), u"帮助说明"_qs);
}

TEST_F(MainWindowTest, EveryTileStandsOnItsPageAtItsGridPlace) {
    // The table counts columns and rows from 1, the arrays from 0: column 2, row 3 gives the place
    // (133, 225). Tiles are 100 by 100, which leaves 19 pixels between columns and 5 between rows.
    const int columns[] = {14, 133, 252, 371, 490}, rows[] = {15, 120, 225};
    int count[5] = {};
    for (const tools::ToolEntry& e : tools::toolTable()) {
        PictureButton* t = window->findChild<PictureButton*>(e.tile.toString());
        ASSERT_NE(t, nullptr) << e.tile.toString().toStdString();
        EXPECT_EQ(t->parentWidget(), ui().高级选择夹1->widget(e.page));
        EXPECT_EQ(t->geometry(), QRect(columns[e.column - 1], rows[e.row - 1], 100, 100));
        EXPECT_EQ(t->text(), e.caption.toString());
        ++count[e.page];
    }
    // The loop alone would still pass if an entry dropped out of the table; the totals catch that.
    // Page 1 is full with 5 columns of 3 rows.
    EXPECT_EQ(count[1], 15);
    EXPECT_EQ(count[2], 10);
    EXPECT_EQ(count[3], 10);
    EXPECT_EQ(count[4], 2);
}

TEST_F(MainWindowTest, SidebarAndMarkersNavigate) {
    click(ui().代码生成按钮);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(sidebarState(), u"011111"_qs);
    EXPECT_TRUE(ui().第一页按钮->isVisible());
    // The marker of the page on show is disabled, in the same way as the selected sidebar entry.
    EXPECT_FALSE(ui().第一页按钮->isEnabled());
    EXPECT_TRUE(ui().第二页按钮->isEnabled());
    EXPECT_TRUE(ui().分割线图片框->isVisible());

    click(ui().第二页按钮);
    EXPECT_EQ(page(), 2);
    EXPECT_TRUE(ui().第一页按钮->isEnabled());
    EXPECT_FALSE(ui().第二页按钮->isEnabled());
    click(ui().第一页按钮);
    EXPECT_EQ(page(), 1);

    click(ui().活动模块按钮);
    EXPECT_EQ(page(), 4);
    EXPECT_FALSE(ui().第一页按钮->isVisible());
    EXPECT_EQ(sidebarState(), u"110111"_qs);

    // The tutorial opens in the browser; the page on show stays.
    click(ui().其他工具按钮);
    click(ui().查看教程按钮);
    // Page and selection part here: the page stays at 3 while the sidebar marks 查看教程按钮, the fourth
    // digit.
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(sidebarState(), u"111011"_qs);
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_TRUE(browser.opened[0].endsWith(u"/forum-56-1.html"_qs));

    click(ui().官方店铺按钮);
    // The recorder adds up: one address from the tutorial and two from the shop.
    EXPECT_EQ(browser.opened.size(), 3); // two shop pages
    EXPECT_EQ(sidebarState(), u"111110"_qs);
}

TEST_F(MainWindowTest, LogoShowsHomeAndOnlyFreesCodeGeneration) {
    click(ui().其他工具按钮);
    // Taken after the first click, so that the later check counts only the reload caused by the
    // logo.
    const int reloads = ui().轮播首焦_超文本浏览框->reloadCount();
    click(ui().软件主界面按钮);
    EXPECT_EQ(page(), 0);
    EXPECT_FALSE(ui().分割线图片框->isVisible());
    EXPECT_FALSE(ui().第一页按钮->isVisible());
    EXPECT_EQ(sidebarState(), u"101111"_qs); // 高级工具 stays selected
    EXPECT_EQ(ui().轮播首焦_超文本浏览框->reloadCount(), reloads + 1);
    EXPECT_EQ(ui().公告文本滚动_超文本浏览框->reloadCount(), 1);
}

TEST_F(MainWindowTest, TilesOpenOneWindowPerToolAndRaiseIt) {
    // The tile stands on page 1, which must be on show before a mouse click can reach it.
    click(ui().代码生成按钮);
    click(tile(u"通用全屏代码按钮"));
    ToolWindow* first = window->launcher().openWindow(u"通用全屏代码按钮");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), u"天猫淘宝通用全屏代码"_qs);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->parentWidget(), nullptr); // no owner
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(page(), 1); // the main window does not change

    first->showMinimized();
    click(tile(u"通用全屏代码按钮"));
    // The same pointer shows that the second click brought back the minimised window and did not
    // build another.
    EXPECT_EQ(window->launcher().openWindow(u"通用全屏代码按钮"), first);
    EXPECT_FALSE(first->isMinimized());

    // The live preview's tile opens it, not as a tool.
    click(ui().第二页按钮);
    EXPECT_EQ(tile(u"更多正在开发中按钮")->text(), u"实时预览"_qs);
    click(tile(u"更多正在开发中按钮"));
    EXPECT_EQ(window->launcher().openWindow(u"更多正在开发中按钮"), nullptr);
    ASSERT_NE(window->livePreviewWindow(), nullptr);
    EXPECT_EQ(window->livePreviewWindow()->windowTitle(), u"实时预览"_qs);
    EXPECT_TRUE(window->livePreviewWindow()->isVisible());
    EXPECT_EQ(window->livePreviewWindow()->preview().followed(), first); // the tool window used last
    // F5 in a tool window opens it on that window, also while the main window is hidden in the tray.
    window->livePreviewWindow()->close();
    // Closing only schedules the deletion. Without delivering it here, livePreviewWindow() could
    // still return the old window, and the F5 check below would prove nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->livePreviewWindow(), nullptr);
    window->hide();
    first->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    // Remembered before F5 so that the end of the test can show that opening the preview took
    // neither the activation nor the keyboard focus.
    QWidget* typing = QApplication::focusWidget();
    QTest::keyClick(first, Qt::Key_F5);
    ASSERT_NE(window->livePreviewWindow(), nullptr);
    EXPECT_EQ(window->livePreviewWindow()->preview().followed(), first);
    // The keys go on to the tool.
    EXPECT_TRUE(window->livePreviewWindow()->isVisible());
    QCoreApplication::processEvents(); // delivers the window system's activations, were there one of the preview
    EXPECT_EQ(QApplication::activeWindow(), first);
    EXPECT_EQ(QApplication::focusWidget(), typing);
    window->livePreviewWindow()->close();
}

// Another start asked for this copy: its window comes forward, hidden or not, and says why the other ends.
TEST_F(MainWindowTest, ASecondStartBringsTheWindowForwardAndSaysTheProgramRuns) {
    window->hide();
    // Drops whatever was recorded earlier, so the count below covers the second start alone.
    messages.messages.clear();
    window->showForSecondStart();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].text, u"该程序已经运行,请勿重复运行!"_qs);
    EXPECT_EQ(messages.messages[0].caption, u"警告！"_qs);
}

TEST_F(MainWindowTest, ClosingAToolThatAsksForItShowsTheMainWindow) {
    // The name must stand in the tool table, as the result of findTool() is dereferenced at once.
    ToolWindow* tool = window->launcher().open(*tools::findTool(u"通用全屏代码"));
    // With the main window hidden first, its being visible afterwards can only come from closing
    // the tool.
    window->hide();
    tool->close();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, SystemCloseAsksFirst) {
    ToolWindow* tool = window->launcher().open(*tools::findTool(u"通用全屏代码"));
    // The guard turns null when the tool window is deleted, so the checks below never touch a dead
    // pointer.
    QPointer<ToolWindow> toolGuard(tool);
    QSignalSpy quit(window.get(), &app::MainWindow::quitRequested);

    // Answers the first question only. After Cancel the main window and the tool stay open and no
    // quit is requested.
    messages.answers = {platform::Answer::Cancel};
    window->close(); // as the window manager asks
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].caption, u"是否退出软件？"_qs);
    EXPECT_EQ(messages.messages[0].text, u"关闭软件，请点击‘确定’\r\n\r\n继续使用，请点击‘取消’"_qs);
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(messages.buttons[0], platform::Buttons::OkCancel);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(toolGuard && toolGuard->isVisible());
    EXPECT_EQ(quit.count(), 0);

    window->close(); // OK this time
    EXPECT_FALSE(window->isVisible());
    // Delivers the scheduled deletion, without which the guard would still point to the closed
    // tool window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!toolGuard); // the tool window closed with it
    EXPECT_EQ(quit.count(), 1);
}

TEST_F(MainWindowTest, CloseButtonAndTrayQuitEndWithoutAsking) {
    QSignalSpy quit(window.get(), &app::MainWindow::quitRequested);
    // Unlike window->close(), the button asks nothing: no message is recorded and the quit request
    // comes at once.
    click(ui().关闭软件按钮);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(quit.count(), 1);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, TrayMenu) {
    QStringList items;
    for (QAction* a : window->trayMenu()->actions())
        items.append(a->text());
    EXPECT_EQ(items, QStringList({u"软件帮助"_qs, u"访问官网"_qs, u"代码历史"_qs, u"显示软件"_qs, u"隐藏软件"_qs,
                                  u"实时预览"_qs,
                                  u"退出软件"_qs}));
    QSignalSpy help(window.get(), &app::MainWindow::helpRequested);
    QSignalSpy quit(window.get(), &app::MainWindow::quitRequested);
    // A text that matches no action triggers nothing, so a renamed item makes the check after the
    // call fail.
    auto trigger = [&](const QString& text) {
        for (QAction* a : window->trayMenu()->actions())
            if (a->text() == text)
                a->trigger();
    };

    trigger(u"软件帮助"_qs);
    EXPECT_EQ(help.count(), 1);
    trigger(u"访问官网"_qs);
    EXPECT_EQ(browser.opened.size(), 1);
    trigger(u"隐藏软件"_qs);
    EXPECT_FALSE(window->isVisible());
    // The window is minimised after being hidden, so 显示软件 has to restore it as well as show it.
    window->showMinimized();
    trigger(u"显示软件"_qs);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    trigger(u"实时预览"_qs);
    ASSERT_NE(window->livePreviewWindow(), nullptr);
    EXPECT_TRUE(window->livePreviewWindow()->isVisible());
    window->livePreviewWindow()->close();
    trigger(u"退出软件"_qs);
    EXPECT_EQ(quit.count(), 1);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(MainWindowTest, TrayClickHidesEvenAMinimisedWindowThenRestoresIt) {
    window->showMinimized();
    window->toggleVisible();
    // Qt counts a minimised window as visible, which is why the first toggle hides it and the
    // second has to undo both states.
    EXPECT_FALSE(window->isVisible());
    window->toggleVisible();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    // The restored window is centred in the available area, which leaves out space taken by panels
    // or a taskbar.
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_EQ(window->geometry().center(), screen.center());
}

TEST_F(MainWindowTest, GearAsksForHelp) {
    QSignalSpy help(window.get(), &app::MainWindow::helpRequested);
    click(ui().软件设置按钮);
    EXPECT_EQ(help.count(), 1);
}

} // namespace
