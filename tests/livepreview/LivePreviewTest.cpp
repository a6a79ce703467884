// What the live preview computes: for every tool that makes a snippet, with the values of the "both
// paths" test, exactly what `vorlik-cli generate` gives — with nothing copied, no message raised and
// the focus where it was; and what it says when a form is refused, when a tool makes no snippet and when
// no tool window is open.
#include "app/ToolLauncher.h"
#include "cli/Cli.h"
#include "common/LoopbackTemplates.h"
#include "common/ParityRows.h"
#include "framework/ui/ToolWindow.h"
#include "platform/Paths.h"
#include "platform/TestDoubles.h"
#include "preview/live/LivePreview.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vorlik;
using namespace vorlik::testing;
using preview::LivePreview;
using preview::PreviewResult;

namespace {

// The condition is tested before the first wait, so one that already holds costs no time. qWait
// runs the event loop between the tests, which lets timers, signals and network replies arrive.
// After 20 seconds it returns false and leaves the failure to the caller.
bool waitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(20000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

// Waits until the preview has computed after the last change and has nothing left to fetch.
bool settle(LivePreview& preview) {
    // The time limit turns a preview that never settles into a failed assertion at the caller
    // instead of a test run that hangs.
    const QDeadlineTimer deadline(20000);
    while (!preview.settled()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

// The caller owns the window through the unique_ptr, so deletion on close is switched off;
// otherwise a close would destroy it and the pointer would do so a second time. The window is also
// made active, because the preview follows the window used last.
std::unique_ptr<ToolWindow> shownTool(const app::ToolEntry& tool, Services& services) {
    std::unique_ptr<ToolWindow> window(tool.factory(services));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
}

// The parameter is a pointer into the tool table, so the table's entries must stay in place for
// the whole test run.
class PreviewOfEveryTool : public ::testing::TestWithParam<const app::ToolEntry*> {};

TEST_P(PreviewOfEveryTool, ShowsWhatGenerateGivesAndTouchesNothing) {
    const app::ToolEntry& tool = *GetParam();
    const ToolRow* row = rowFor(tool.caption);
    // A tool that joins the table and makes a snippet, but has no row of values, fails here and is
    // not passed over.
    ASSERT_NE(row, nullptr) << "no values for " << tool.caption.toString().toStdString();
    LoopbackTemplates services;
    QTemporaryDir folders;
    // Files a tool may write go to a temporary folder. The guard is declared after that folder, so
    // it puts the paths back before the folder is removed, and does so on the early return of a
    // failed ASSERT too.
    platform::overrideDesktopDir(folders.filePath(u"desktop"_qs));
    platform::overrideProgramDir(folders.path());
    const auto restore = qScopeGuard([] {
        platform::overrideDesktopDir({});
        platform::overrideProgramDir({});
    });
    for (const auto& [address, page] : row->pages)
        services.pages.insert(address, page);

    // Counts the cases whose snippets were really compared. Without it, a row whose cases are all
    // skipped, refused or unchanged would pass with nothing checked.
    int checked = 0;
    for (const Case& c : row->cases) {
        std::unique_ptr<ToolWindow> window = shownTool(tool, services);
        // The snippet shown is the one the window's main action makes.
        if (!c.button.isEmpty() && window->actionButtons().value(0)->objectName() != c.button)
            continue;
        SCOPED_TRACE(c.button.toStdString());
        // Created after the window is shown, so it has to find the window already in use and not
        // wait for the next activation.
        LivePreview preview(services);
        ASSERT_EQ(preview.followed(), window.get()) << "the preview does not follow the window used last";
        platform::MessageRecorder messages;
        for (const Entry& e : c.entries) {
            QString error;
            ASSERT_TRUE(window->enter(e.control, e.value, &error)) << error.toStdString();
        }
        // Entering values may make controls speak up by themselves. Clearing here means that
        // whatever is recorded afterwards was raised while the preview computed.
        messages.messages.clear(); // what the controls' own reactions said
        // Set after the entries and just before the preview settles, so any copy made while it
        // computes would replace this text.
        const QString sentinel = u"(nothing copied)"_qs;
        QGuiApplication::clipboard()->setText(sentinel);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(settle(preview));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), sentinel);
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.texts().join(u" / "_qs).toStdString();
        EXPECT_EQ(QApplication::focusWidget(), focus);

        // The command line presses the button (and so copies).
        QStringList args = {u"generate"_qs, tool.caption.toString()};
        for (const Entry& e : c.entries)
            args << e.control + u'=' + e.value;
        // The command runs only after the clipboard, message and focus checks, because it presses
        // the button and would spoil them. It uses the same services, so both paths read the same
        // pages and templates.
        QByteArray out, err;
        const int status =
            cli::run(args, services, {[&](const QByteArray& b) { out += b; }, [&](const QByteArray& b) { err += b; }});
        if (c.result == Result::Refused) {
            // The tool says no: the preview keeps its page and shows the tool's own message.
            EXPECT_EQ(status, cli::kRefused) << err.toStdString();
            // The kinds are compared as int so that gtest can print them when they differ.
            EXPECT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Refused));
            EXPECT_FALSE(preview.result().message.isEmpty());
            // Asks only that the tool's message is contained, which leaves the command free to
            // print other text around it.
            EXPECT_TRUE(QString::fromUtf8(err).contains(preview.result().message))
                << preview.result().message.toStdString() << " / " << err.toStdString();
            continue;
        }
        ASSERT_EQ(status, cli::kOk) << err.toStdString();
        if (c.result == Result::Unchanged)
            continue; // nothing for the tool to change, and so nothing new to draw
        EXPECT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Snippet)) << preview.result().message.toStdString();
        // Standard output is decoded as UTF-8 and compared whole, so even an added line break at
        // the end would count as a difference.
        EXPECT_EQ(preview.result().html, QString::fromUtf8(out));
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no case runs the main action";
}

// Entries without a factory cannot open a window and are left out, as are tools for which
// makesSnippet says no; the last test but one covers such a tool.
std::vector<const app::ToolEntry*> previewableTools() {
    std::vector<const app::ToolEntry*> tools;
    for (const app::ToolEntry& e : app::toolTable())
        // The code preview shows its box as it stands; the hot-spot editor's areas live on its canvas,
        // which its own window tests cover.
        if (e.factory && LivePreview::makesSnippet(e.caption) && e.caption != u"代码预览器" && e.caption != u"图片热区")
            tools.push_back(&e);
    return tools;
}

INSTANTIATE_TEST_SUITE_P(EveryTool, PreviewOfEveryTool, ::testing::ValuesIn(previewableTools()),
                         [](const ::testing::TestParamInfo<const app::ToolEntry*>& info) {
                             // Test names in gtest may hold only ASCII letters, digits and
                             // underscores, and the captions are Chinese, so the index in the list
                             // names the test.
                             return "tool" + std::to_string(info.index);
                         });

TEST(LivePreview, ARefusedFormKeepsTheLastSnippetAndSaysTheToolsMessage) {
    LoopbackTemplates services;
    std::unique_ptr<ToolWindow> window = shownTool(*app::findTool(u"通用全屏代码"), services);
    LivePreview preview(services);
    QString error;
    ASSERT_TRUE(window->enter(u"宽度编辑框1"_qs, u"1920"_qs, &error));
    ASSERT_TRUE(window->enter(u"高度编辑框2"_qs, u"600"_qs, &error));
    ASSERT_TRUE(window->enter(u"全屏代码内容编辑框"_qs, u"<p>好</p>"_qs, &error));
    ASSERT_TRUE(settle(preview));
    ASSERT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Snippet));
    // Kept to show below that a refusal leaves the last good snippet exactly as it was.
    const QString good = preview.lastSnippet();
    EXPECT_TRUE(good.contains(u"<p>好</p>"));
    EXPECT_EQ(preview.toolWidth(), 1920);

    platform::MessageRecorder messages;
    // Emptying a required box after a good snippet is what brings the refusal; the other two boxes
    // keep their values.
    ASSERT_TRUE(window->enter(u"高度编辑框2"_qs, QString(), &error));
    ASSERT_TRUE(settle(preview));
    EXPECT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Refused));
    EXPECT_EQ(preview.result().message, u"请输入高度"_qs);
    EXPECT_EQ(preview.lastSnippet(), good);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// The pause is measured by the event loop, so nothing can be drawn while the five keys are sent
// directly to the box. The wait then lets the pause run out, and settling afterwards gives a
// second, unwanted update the chance to be counted.
TEST(LivePreview, KeystrokesInARowAreDrawnOnceAfterThePause) {
    LoopbackTemplates services;
    std::unique_ptr<ToolWindow> window = shownTool(*app::findTool(u"通用全屏代码"), services);
    LivePreview preview(services);
    QSignalSpy updates(&preview, &LivePreview::updated);
    auto* height = window->findChild<QLineEdit*>(u"高度编辑框2"_qs);
    height->setFocus();
    QTest::keyClicks(height, u"12345"_qs); // no event loop runs between the keys
    EXPECT_EQ(updates.count(), 0);
    ASSERT_TRUE(updates.wait(5000));
    ASSERT_TRUE(settle(preview));
    EXPECT_EQ(updates.count(), 1);
}

// The tool needs a template from the server. Changing the height from 400 to 420 must redraw from
// the template already fetched, so the single request at the end covers both snippets.
TEST(LivePreview, TemplatesAreFetchedOncePerPreviewWithoutHoldingTheForm) {
    LoopbackTemplates services;
    std::unique_ptr<ToolWindow> window = shownTool(*app::findTool(u"自动上下浮动"), services);
    LivePreview preview(services);
    QString error;
    ASSERT_TRUE(window->enter(u"浮动高度编辑框"_qs, u"400"_qs, &error));
    ASSERT_TRUE(settle(preview));
    ASSERT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Snippet)) << preview.result().message.toStdString();
    ASSERT_TRUE(window->enter(u"浮动高度编辑框"_qs, u"420"_qs, &error));
    ASSERT_TRUE(settle(preview));
    EXPECT_TRUE(preview.lastSnippet().contains(u"420"));
    EXPECT_EQ(services.server().requests().size(), 1);
}

TEST(LivePreview, AFailedTemplateFetchSaysTheUsualMessage) {
    LoopbackTemplates services;
    // Replaces the template's route with a 404 before the preview exists, so that the first fetch
    // already meets the failure.
    services.server().route("/ruanjian/1.9/fudong_taobao.txt", LoopbackServer::response(404, "no"));
    std::unique_ptr<ToolWindow> window = shownTool(*app::findTool(u"自动上下浮动"), services);
    LivePreview preview(services);
    QString error;
    ASSERT_TRUE(window->enter(u"浮动高度编辑框"_qs, u"400"_qs, &error));
    ASSERT_TRUE(settle(preview));
    EXPECT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Refused));
    // The same constant the tools use for a template they cannot get, so the wording cannot drift
    // apart.
    EXPECT_EQ(preview.result().message, Outcome::kTemplateUnavailable);
}

// Two reasons for an empty preview, each with its own text: no window to follow, and a followed
// tool that makes no snippet.
TEST(LivePreview, SaysWhenThereIsNothingToShow) {
    LoopbackTemplates services;
    {
        LivePreview preview(services);
        preview.follow(nullptr);
        EXPECT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Nothing));
        EXPECT_EQ(preview.result().message, LivePreview::kNoWindowText());
    }
    QTemporaryDir folders;
    // The tool followed here downloads pictures. With the desktop moved to an empty folder, a
    // download started by the preview would leave a file there or a request at the server, and
    // both are checked at the end.
    platform::overrideDesktopDir(folders.path());
    const auto restore = qScopeGuard([] { platform::overrideDesktopDir({}); });
    std::unique_ptr<ToolWindow> window = shownTool(*app::findTool(u"一键下载主图"), services);
    LivePreview preview(services);
    QString error;
    ASSERT_TRUE(window->enter(u"主图宝贝地址编辑框"_qs, kItem, &error));
    ASSERT_TRUE(settle(preview));
    EXPECT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Nothing));
    EXPECT_EQ(preview.result().message, LivePreview::kNothingText());
    EXPECT_TRUE(services.server().requests().isEmpty());
    EXPECT_TRUE(QDir(folders.path()).isEmpty());
}

TEST(LivePreview, FollowsTheWindowUsedLastAndTheOneBeforeWhenItCloses) {
    LoopbackTemplates services;
    std::unique_ptr<ToolWindow> first = shownTool(*app::findTool(u"通用全屏代码"), services);
    LivePreview preview(services);
    EXPECT_EQ(preview.followed(), first.get());
    auto* second = app::findTool(u"固定背景代码")->factory(services); // deletes itself on close
    second->show();
    second->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(second));
    // Activation reaches the preview through the event loop, so the change is polled for and not
    // expected at once.
    EXPECT_TRUE(waitUntil([&] { return preview.followed() == second; }));
    // The window deletes itself after this, so the pointer must not be used again; the last check
    // looks only at the first window, to which the preview has to return.
    second->close();
    EXPECT_TRUE(waitUntil([&] { return preview.followed() == first.get(); }));
}

} // namespace
