// What the live preview computes: for every tool that makes a snippet, with the values of the "both
// paths" test, exactly what `vorlik-cli generate` gives — with nothing copied, no message raised and
// the focus where it was; and what it says when a form is refused, when a tool makes no snippet and when
// no tool window is open.
#include "preview/live/LivePreview.h"
#include "cli/Cli.h"
#include "common/LoopbackTemplates.h"
#include "common/ParityRows.h"
#include "common/TestDoubles.h"
#include "ui/ToolWindow.h"
#include "ui/WebEngine.h"
#include "platform/Paths.h"
#include "webtools/CodePreview.h"
#include "preview/live/LivePreviewWindow.h"
#include "tools/ToolTable.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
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

// The engine module the program opens, as built beside it.
void useEngineModule() {
    // The path is a macro fixed when the tests are compiled. The tests below that need a drawn
    // page call this before they create a preview window or run the preview command.
    web::setModuleFile(QStringLiteral(VORLIK_WEB_MODULE));
}

// Waits on the condition itself; the bound only ends a real hang.
bool waitUntil(const std::function<bool()>& done) {
    // qWaitFor runs the event loop between checks, so timers, replies from the loopback server and
    // page loads go on while the test waits. It returns false on a timeout and records no failure
    // itself, so callers wrap it in ASSERT_TRUE or EXPECT_TRUE.
    return QTest::qWaitFor(done, 60000);
}

// Waits until the preview has computed after the last change and has nothing left to fetch.
bool settle(LivePreview& preview) {
    // A change in a form is computed later, from the event loop. Tests therefore call this between
    // enter() and reading result() or lastSnippet(), which would otherwise still describe the form
    // before the change.
    return waitUntil([&] { return preview.settled(); });
}

// Makes a tool's window, shows it and gives it the activation, because the preview follows the
// window used last. A preview created after this returns already follows the new window.
std::unique_ptr<ToolWindow> shownTool(const tools::ToolEntry& tool, Services& services) {
    std::unique_ptr<ToolWindow> window(tool.factory(services));
    // The unique_ptr owns the window. With delete-on-close left on, closing it would free it once
    // and the pointer would free it again.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    window->activateWindow();
    // An ASSERT cannot be used here: gtest's fatal checks return without a value, and this
    // function returns the window.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
}

class PreviewOfEveryTool : public ::testing::TestWithParam<const tools::ToolEntry*> {};

// Runs each case that belongs to the main action twice with the same values: once entered in a
// window that a preview follows, once through cli::run. It then compares the preview's result with
// the command's status and output. The checks on clipboard, messages and focus come between the
// two runs.
TEST_P(PreviewOfEveryTool, ShowsWhatGenerateGivesAndTouchesNothing) {
    const tools::ToolEntry& tool = *GetParam();
    const ToolRow* row = rowFor(tool.caption);
    // A tool admitted by previewableTools() needs its own row of values, or its test stops here.
    ASSERT_NE(row, nullptr) << "no values for " << tool.caption.toString().toStdString();
    vorlik::testing::RowServices rowServices(*row);
    LoopbackTemplates& services = rowServices.services;

    // Counts the cases whose snippets were compared. Refused, unchanged and skipped cases do not
    // add to it, so a tool with no other kind fails at the end instead of passing without a
    // comparison.
    int checked = 0;
    for (const Case& c : row->cases) {
        // A new window for each case keeps the values of one case from leaking into the next. It
        // is declared before the preview, so the preview that follows it is destroyed first.
        std::unique_ptr<ToolWindow> window = shownTool(tool, services);
        // The snippet shown is the one the window's main action makes.
        if (!c.button.isEmpty() && window->actionButtons().value(0)->objectName() != c.button)
            continue;
        // Reached when the case names no button, which counts as the main action, or when it names
        // the first action button.
        SCOPED_TRACE(c.button.toStdString());
        LivePreview preview(services);
        ASSERT_EQ(preview.followed(), window.get()) << "the preview does not follow the window used last";
        platform::MessageRecorder messages;
        // As the command line does: a radio button's 0 after the other values, once another radio of its
        // group has been chosen.
        QList<Entry> ordered, radiosOff;
        // A 0 for a control that is not a radio button keeps its place. With radio A=0, radio B=1
        // and text box C=0, the order entered is B, C, A.
        for (const Entry& e : c.entries)
            (e.value == u"0" && window->findChild<QRadioButton*>(e.control) ? radiosOff : ordered).append(e);
        for (const Entry& e : ordered + radiosOff) {
            QString error;
            ASSERT_TRUE(window->enter(e.control, e.value, &error)) << error.toStdString();
        }
        messages.messages.clear(); // what the controls' own reactions said
        const QString sentinel = u"(nothing copied)"_qs;
        // Set after the values are entered and before the preview computes, so a copy made by the
        // computation would replace it. It has to be checked before cli::run, which does copy.
        QGuiApplication::clipboard()->setText(sentinel);
        // Taken after the last enter(), so a focus change made by entering values is not blamed on
        // the preview.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(settle(preview));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), sentinel);
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.texts().join(u" / "_qs).toStdString();
        EXPECT_EQ(QApplication::focusWidget(), focus);

        // The command line presses the button (and so copies).
        QStringList args = {u"generate"_qs, tool.caption.toString()};
        for (const Entry& e : c.entries)
            args << e.control + u'=' + e.value;
        QByteArray out, err;
        const int status =
            cli::run(args, services, {[&](const QByteArray& b) { out += b; }, [&](const QByteArray& b) { err += b; }});
        if (c.result == Result::Refused) {
            // The tool says no: the preview keeps its page and shows the tool's own message.
            EXPECT_EQ(status, cli::kRefused) << err.toStdString();
            // Both sides are cast to int so that a failure prints plain numbers.
            EXPECT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Refused));
            // Needed for the next check to mean anything, since a string contains the empty string
            // whatever it holds.
            EXPECT_FALSE(preview.result().message.isEmpty());
            // Contained, not equal: the command puts its own name and the control's name before
            // the message, as in "vorlik-cli: 高度编辑框2: 请输入高度" for the message "请输入高度".
            EXPECT_TRUE(QString::fromUtf8(err).contains(preview.result().message))
                << preview.result().message.toStdString() << " / " << err.toStdString();
            continue;
        }
        ASSERT_EQ(status, cli::kOk) << err.toStdString();
        if (c.result == Result::Unchanged)
            continue; // nothing for the tool to change, and so nothing new to draw
        EXPECT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Snippet)) << preview.result().message.toStdString();
        // The whole output is compared, so even an added line end on either side would fail here.
        EXPECT_EQ(preview.result().html, QString::fromUtf8(out));
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no case runs the main action";
}

// gtest calls this while it registers the tests, before any test body runs, so the table and
// makesSnippet() cannot depend on what a test sets up. Entries without a factory are left out
// because the test calls it to make the window. The addresses collected here are used much later,
// so the table's entries must live as long as the test run.
std::vector<const tools::ToolEntry*> previewableTools() {
    std::vector<const tools::ToolEntry*> tools;
    for (const tools::ToolEntry& e : tools::toolTable())
        // The code preview shows its box as it stands; the hot-spot editor's areas live on its canvas,
        // which its own window tests cover.
        if (e.factory && LivePreview::makesSnippet(e.caption) && e.caption != u"代码预览器" && e.caption != u"图片热区")
            tools.push_back(&e);
    return tools;
}

INSTANTIATE_TEST_SUITE_P(EveryTool, PreviewOfEveryTool, ::testing::ValuesIn(previewableTools()),
                         [](const ::testing::TestParamInfo<const tools::ToolEntry*>& info) {
                             // gtest accepts only ASCII letters, digits and underscores in these
                             // names, which rules out the Chinese captions. The number is the
                             // position in the filtered list, so it shifts when a tool is added or
                             // removed before it; the failure texts name the caption where it
                             // matters.
                             return "tool" + std::to_string(info.index);
                         });

// 通用全屏代码 with a form it takes: 1920 × 600, a paragraph.
void fillFullScreen(ToolWindow& window) {
    // A failed ASSERT leaves only this helper, not the test. Callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop there too.
    QString error;
    ASSERT_TRUE(window.enter(u"宽度编辑框1"_qs, u"1920"_qs, &error));
    ASSERT_TRUE(window.enter(u"高度编辑框2"_qs, u"600"_qs, &error));
    ASSERT_TRUE(window.enter(u"全屏代码内容编辑框"_qs, u"<p>好</p>"_qs, &error));
}

TEST(LivePreview, ARefusedFormKeepsTheLastSnippetAndSaysTheToolsMessage) {
    LoopbackTemplates services;
    std::unique_ptr<ToolWindow> window = shownTool(*tools::findTool(u"通用全屏代码"), services);
    LivePreview preview(services);
    ASSERT_NO_FATAL_FAILURE(fillFullScreen(*window));
    QString error;
    ASSERT_TRUE(settle(preview));
    ASSERT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Snippet));
    const QString good = preview.lastSnippet();
    EXPECT_TRUE(good.contains(u"<p>好</p>"));
    // The width comes from the form's own width box, filled with 1920 above.
    EXPECT_EQ(preview.toolWidth(), 1920);

    platform::MessageRecorder messages;
    // The box accepts the empty text, so enter() succeeds. The refusal appears when the preview
    // computes the form.
    ASSERT_TRUE(window->enter(u"高度编辑框2"_qs, QString(), &error));
    ASSERT_TRUE(settle(preview));
    EXPECT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Refused));
    EXPECT_EQ(preview.result().message, u"请输入高度"_qs);
    // A refusal replaces result() but leaves lastSnippet() alone, which lets a window go on
    // showing the last good picture.
    EXPECT_EQ(preview.lastSnippet(), good);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A layout chosen by name is the page width, whatever the picture's own; the picture's own size leaves it to
// the picture's width.
TEST(LivePreview, TheHotSpotEditorsLayoutIsThePagesWidth) {
    LoopbackTemplates services;
    std::unique_ptr<ToolWindow> window = shownTool(*tools::findTool(u"图片热区"), services);
    // At the picture's own size, a width of 900 gives a 950 page and 1200 gives 1920. A named
    // layout overrides the picture: 天猫990 with a picture of 1920 gives 990, and 全屏1920 with one of
    // 950 gives 1920. 基础版750 gives 950, so the number in a name is not always the page's width.
    const struct {
        const char16_t* layout;
        const char16_t* pictureWidth;
        int width;
    } cases[] = {
        {u"图片原尺寸", u"900", 950},   {u"图片原尺寸", u"1200", 1920}, {u"淘宝950", u"1920", 950},
        {u"天猫990", u"1920", 990},     {u"基础版750", u"1920", 950},   {u"全屏1920", u"950", 1920},
        {u"店招950×120", u"1920", 950}, {u"店招950×150", u"1920", 950},
    };
    for (const auto& c : cases) {
        QString error;
        // One window serves all rows, so both values are entered each time; a value left out would
        // carry over from the row before.
        ASSERT_TRUE(window->enter(u"布局"_qs, QString::fromUtf16(c.layout), &error)) << error.toStdString();
        ASSERT_TRUE(window->enter(u"图片宽度"_qs, QString::fromUtf16(c.pictureWidth), &error)) << error.toStdString();
        // widthFor() is static and reads the form directly, so no preview and no waiting are
        // needed.
        EXPECT_EQ(LivePreview::widthFor(*window), c.width) << QString::fromUtf16(c.layout).toStdString();
    }
}

TEST(LivePreview, KeystrokesInARowAreDrawnOnceAfterThePause) {
    LoopbackTemplates services;
    std::unique_ptr<ToolWindow> window = shownTool(*tools::findTool(u"通用全屏代码"), services);
    LivePreview preview(services);
    QSignalSpy updates(&preview, &LivePreview::updated);
    auto* height = window->findChild<QLineEdit*>(u"高度编辑框2"_qs);
    height->setFocus();
    QTest::keyClicks(height, u"12345"_qs); // no event loop runs between the keys
    // Nothing is computed inside the key events themselves; the update has to come from the event
    // loop.
    EXPECT_EQ(updates.count(), 0);
    ASSERT_TRUE(updates.wait(5000));
    ASSERT_TRUE(settle(preview));
    // Five keys give one signal. Settling first gives a second, late computation the chance to
    // show up in the count.
    EXPECT_EQ(updates.count(), 1);
}

TEST(LivePreview, TemplatesAreFetchedOncePerPreviewWithoutHoldingTheForm) {
    LoopbackTemplates services;
    std::unique_ptr<ToolWindow> window = shownTool(*tools::findTool(u"自动上下浮动"), services);
    LivePreview preview(services);
    QString error;
    ASSERT_TRUE(window->enter(u"浮动高度编辑框"_qs, u"400"_qs, &error));
    ASSERT_TRUE(settle(preview));
    ASSERT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Snippet)) << preview.result().message.toStdString();
    ASSERT_TRUE(window->enter(u"浮动高度编辑框"_qs, u"420"_qs, &error));
    ASSERT_TRUE(settle(preview));
    // Shows that the second value was really computed, so the request count below is not low
    // merely because nothing happened.
    EXPECT_TRUE(preview.lastSnippet().contains(u"420"));
    // The value 400 makes the preview fetch the template, and 420 is filled into the copy it
    // already holds. Fetching again for each change would give 2.
    EXPECT_EQ(services.server().requests().size(), 1);
}

TEST(LivePreview, AFailedTemplateFetchSaysTheUsualMessage) {
    LoopbackTemplates services;
    // The route is replaced before the window and the preview exist, so the first fetch already
    // meets the 404.
    services.server().route("/ruanjian/1.9/fudong_taobao.txt", LoopbackServer::response(404, "no"));
    std::unique_ptr<ToolWindow> window = shownTool(*tools::findTool(u"自动上下浮动"), services);
    LivePreview preview(services);
    QString error;
    ASSERT_TRUE(window->enter(u"浮动高度编辑框"_qs, u"400"_qs, &error));
    ASSERT_TRUE(settle(preview));
    // A failed fetch is reported as a refusal, the same kind as a form the tool turns down; the
    // message tells them apart.
    EXPECT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Refused));
    EXPECT_EQ(preview.result().message, Outcome::kTemplateUnavailable);
}

// A failed fetch must not be remembered as the template is after a success: the next change has to
// ask the server again.
TEST(LivePreview, TheNextChangeAfterTheTemplateServerIsBackRedraws) {
    LoopbackTemplates services;
    const QByteArray path = "/ruanjian/1.9/fudong_taobao.txt";
    services.server().route(path, LoopbackServer::response(503, "down"));
    std::unique_ptr<ToolWindow> window = shownTool(*tools::findTool(u"自动上下浮动"), services);
    LivePreview preview(services);
    QString error;
    ASSERT_TRUE(window->enter(u"浮动高度编辑框"_qs, u"400"_qs, &error));
    ASSERT_TRUE(settle(preview));
    ASSERT_EQ(preview.result().message, Outcome::kTemplateUnavailable);
    // The path begins with a slash, so it joins straight on to the content folder and names the
    // template file that the server is to give from now on.
    QFile served(QStringLiteral(VORLIK_SOURCE_DIR "/server/content") + QLatin1String(path));
    ASSERT_TRUE(served.open(QIODevice::ReadOnly));
    services.server().route(path, LoopbackServer::response(200, served.readAll()));
    // The value differs from the earlier 400, so that there is a change for the preview to act on.
    ASSERT_TRUE(window->enter(u"浮动高度编辑框"_qs, u"420"_qs, &error));
    ASSERT_TRUE(settle(preview));
    EXPECT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Snippet)) << preview.result().message.toStdString();
}

// The picture of one tool is not shown under the name of another whose form is refused.
TEST(LivePreview, AnotherToolsRefusedFormShowsNoPictureOfTheToolBefore) {
    LoopbackTemplates services;
    std::unique_ptr<ToolWindow> first = shownTool(*tools::findTool(u"通用全屏代码"), services);
    LivePreview preview(services);
    ASSERT_NO_FATAL_FAILURE(fillFullScreen(*first));
    QString error;
    ASSERT_TRUE(settle(preview));
    ASSERT_FALSE(preview.lastSnippet().isEmpty());
    std::unique_ptr<ToolWindow> second = shownTool(*tools::findTool(u"固定背景代码"), services);
    // The switch must be seen before the boxes are emptied, so that the refusal that follows is
    // computed for the second tool.
    ASSERT_TRUE(waitUntil([&] { return preview.followed() == second.get(); }));
    // Emptying the visible, editable line boxes makes the form one the tool refuses, without
    // naming its controls here.
    for (QLineEdit* box : second->findChildren<QLineEdit*>())
        if (box->isVisible() && !box->isReadOnly()) {
            ASSERT_TRUE(second->enter(box->objectName(), QString(), &error));
        }
    ASSERT_TRUE(settle(preview));
    ASSERT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Refused));
    // QString compares a null and an empty string as equal, so either passes.
    EXPECT_EQ(preview.lastSnippet(), QString());
}

TEST(LivePreview, SaysWhenThereIsNothingToShow) {
    LoopbackTemplates services;
    {
        LivePreview preview(services);
        // The result is there as soon as follow() returns; with no window there is nothing to wait
        // for.
        preview.follow(nullptr);
        EXPECT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Nothing));
        EXPECT_EQ(preview.result().message, LivePreview::kNoWindowText());
    }
    QTemporaryDir folders;
    platform::overrideDesktopDir(folders.path());
    // Runs on a failed ASSERT as well, so later tests do not inherit the folder. It is declared
    // after the temporary folder and so runs before that folder is removed.
    const auto restore = qScopeGuard([] { platform::overrideDesktopDir({}); });
    std::unique_ptr<ToolWindow> window = shownTool(*tools::findTool(u"一键下载主图"), services);
    LivePreview preview(services);
    QString error;
    ASSERT_TRUE(window->enter(u"主图宝贝地址编辑框"_qs, kItem, &error));
    ASSERT_TRUE(settle(preview));
    EXPECT_EQ(int(preview.result().kind), int(PreviewResult::Kind::Nothing));
    EXPECT_EQ(preview.result().message, LivePreview::kNothingText());
    EXPECT_TRUE(services.server().requests().isEmpty());
    EXPECT_TRUE(QDir(folders.path()).isEmpty());
}

// The status line under a good picture: what the shop editor will drop or break, the worst first.
TEST(LivePreview, StatusLineSaysWhatTheSnippetCheckFinds) {
    const struct {
        const char* what;
        QString html;
        QString said;
    } cases[] = {
        {"clean", u"<p>好</p>"_qs, u"代码检查：没有发现问题"_qs},
        {"a hint only", u"<p>a</br>b</p>"_qs,
         u"代码检查：1 个提示。第 1 行：</br> 不是换行的写法：浏览器把它当成 <br>，店铺编辑器却可能删掉它，写成 <br>。"_qs},
        {"an error after a hint", u"<p>a</br>b</p>\n<script>go()</script>"_qs,
         u"代码检查：1 个错误、1 个提示。第 2 行：<script> 脚本会被店铺编辑器删掉，它要做的事在店铺页面上不会发生。"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LivePreview::findingsText(c.html, 950), c.said) << c.what;
}

TEST(LivePreview, FollowsTheWindowUsedLastAndTheOneBeforeWhenItCloses) {
    LoopbackTemplates services;
    std::unique_ptr<ToolWindow> first = shownTool(*tools::findTool(u"通用全屏代码"), services);
    LivePreview preview(services);
    EXPECT_EQ(preview.followed(), first.get());
    auto* second = tools::findTool(u"固定背景代码")->factory(services); // deletes itself on close
    second->show();
    second->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(second));
    EXPECT_TRUE(waitUntil([&] { return preview.followed() == second; }));
    // The pointer must not be dereferenced after this. The preview has to let go of the window as
    // well and return to the first one.
    second->close();
    EXPECT_TRUE(waitUntil([&] { return preview.followed() == first.get(); }));
}

// Whether the picture shows the colour somewhere down its middle column.
bool shows(const QImage& picture, const QColor& colour) {
    // Looks at every fifth pixel for an exact match, so a plain band at least 5 px tall in that
    // column is found. An empty picture has height 0 and gives false.
    for (int y = 0; y < picture.height(); y += 5)
        if (picture.pixelColor(picture.width() / 2, y) == colour)
            return true;
    return false;
}

TEST(LivePreviewWindow, RedrawsAfterThePauseKeepsThePictureOnARefusalAndHasNoPageWhileClosed) {
    useEngineModule();
    LoopbackTemplates services;
    std::unique_ptr<ToolWindow> tool(tools::findTool(u"通用全屏代码")->factory(services));
    tool->setAttribute(Qt::WA_DeleteOnClose, false);
    tool->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tool.get()));
    QString error;
    ASSERT_TRUE(tool->enter(u"宽度编辑框1"_qs, u"1920"_qs, &error));
    ASSERT_TRUE(tool->enter(u"高度编辑框2"_qs, u"600"_qs, &error));
    ASSERT_TRUE(tool->enter(u"全屏代码内容编辑框"_qs, u"<div style=\"height:600px;background:#123456\">第一版</div>"_qs, &error));

    // Made with new because closing it deletes it. The QPointer turns null at that moment, which
    // the last check waits for.
    auto* window = new preview::LivePreviewWindow(services);
    QPointer<preview::LivePreviewWindow> guard(window);
    // Connected before show(), so that the first redraw cannot be missed.
    QSignalSpy redrawn(window, &preview::LivePreviewWindow::redrawn);
    window->show();
    ASSERT_TRUE(redrawn.wait(30000));
    ASSERT_TRUE(window->hasPage());
    EXPECT_EQ(window->columnWidth(), 1920);
    EXPECT_LT(window->pageZoom(), 1.0); // a full-screen page is drawn smaller to be seen whole
    EXPECT_TRUE(window->shownSnippet().contains(u"第一版"));
    // The page draws itself a moment after it has loaded.
    EXPECT_TRUE(waitUntil([&] { return shows(window->pagePicture().toImage(), QColor(0x12, 0x34, 0x56)); }));

    tool->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tool.get()));
    ASSERT_TRUE(tool->enter(u"全屏代码内容编辑框"_qs, u"<div style=\"height:600px;background:#654321\">第二版</div>"_qs, &error));
    // wait() returns on a signal that arrives after it is called, so the first drawing cannot
    // satisfy it.
    ASSERT_TRUE(redrawn.wait(30000));
    EXPECT_TRUE(window->shownSnippet().contains(u"第二版"));
    EXPECT_TRUE(waitUntil([&] { return shows(window->pagePicture().toImage(), QColor(0x65, 0x43, 0x21)); }));

    ASSERT_TRUE(tool->enter(u"高度编辑框2"_qs, QString(), &error));
    auto* status = window->findChild<QLabel*>(u"状态标签"_qs);
    // Waits on the label and not on redrawn, because a refusal leaves the picture as it is.
    EXPECT_TRUE(waitUntil([&] { return status->text() == u"请输入高度"; }));
    EXPECT_TRUE(window->shownSnippet().contains(u"第二版"));

    // Minimising is enough to drop the page, while the window itself stays until it is closed.
    window->showMinimized();
    EXPECT_TRUE(waitUntil([&] { return !window->hasPage(); }));
    window->close();
    EXPECT_TRUE(waitUntil([&] { return guard.isNull(); }));
}

// A finding names tags: the status line shows them as written, on one line however long, with the whole
// text in its tooltip; only errors and refusals are red.
TEST(LivePreviewWindow, StatusLineIsOnePlainLineAndRedOnlyForErrors) {
    // The status line is worked out without the engine, so this test needs no page. The guard
    // turns the engine on again for later tests, even after a failed ASSERT.
    web::setEngineEnabled(false);
    const auto engineBack = qScopeGuard([] { web::setEngineEnabled(true); });
    LoopbackTemplates services;
    std::unique_ptr<ToolWindow> tool = shownTool(*tools::findTool(u"代码预览器"), services);
    // This one lives on the stack, so it must not be closed here: the class deletes itself on
    // close, as the test above shows.
    preview::LivePreviewWindow window(services);
    window.show();
    auto* status = window.findChild<QLabel*>(u"状态标签"_qs);
    // Measured before the long text arrives, to compare with the height afterwards.
    const int oneLine = status->height();
    QString error;
    // The div is left open, which is an error, and the 300 characters make the text far wider than
    // the window will be.
    ASSERT_TRUE(tool->enter(preview::CodePreview::kBox, u"<div><p>"_qs + QString(300, u'长') + u"</p>"_qs, &error));
    ASSERT_TRUE(settle(window.preview()));
    EXPECT_TRUE(window.statusText().contains(u"<div> 没有结束标签"_qs)) << window.statusText().toStdString();
    EXPECT_TRUE(window.statusAlarms());
    // As rich text, the label would take the <div> in the message for markup and not show it.
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    EXPECT_EQ(status->toolTip(), window.statusText());
    window.resize(500, window.height()); // narrower than the text
    // The label holds a shortened text that fits its width, while statusText() and the tooltip
    // keep the whole. The unchanged height below shows that it did not wrap instead.
    EXPECT_NE(status->text(), window.statusText());
    EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->width());
    EXPECT_EQ(status->height(), oneLine);

    ASSERT_TRUE(tool->enter(preview::CodePreview::kBox, u"<p>a</br>b</p>"_qs, &error));
    ASSERT_TRUE(settle(window.preview()));
    EXPECT_TRUE(window.statusText().startsWith(u"代码检查：1 个提示"_qs));
    EXPECT_FALSE(window.statusAlarms());
    ASSERT_TRUE(tool->enter(preview::CodePreview::kBox, u"<p>好</p>"_qs, &error));
    ASSERT_TRUE(settle(window.preview()));
    EXPECT_EQ(window.statusText(), u"代码检查：没有发现问题"_qs);
    EXPECT_FALSE(window.statusAlarms());
    ASSERT_TRUE(tool->enter(preview::CodePreview::kBox, QString(), &error));
    ASSERT_TRUE(settle(window.preview()));
    EXPECT_TRUE(window.statusAlarms()); // the tool's own refusal
}

TEST(PreviewCommand, WritesAPictureOfThePageAndRefusesAsGenerateDoes) {
    useEngineModule();
    LoopbackTemplates services;
    QTemporaryDir dir;
    // Drops what goes to standard output and appends errors to the caller's buffer, which is why
    // the buffer is cleared between runs.
    auto run = [&](const QStringList& args, QByteArray* err) {
        return cli::run(args, services, {[](const QByteArray&) {}, [err](const QByteArray& b) { *err += b; }});
    };
    QByteArray err;
    const QString png = dir.filePath(u"one.png"_qs);
    ASSERT_EQ(run({u"preview"_qs, u"通用全屏代码"_qs, u"宽度编辑框1=1920"_qs, u"高度编辑框2=600"_qs,
                   u"全屏代码内容编辑框=<div style=\"height:600px;background:#123456\">x</div>"_qs, u"--png"_qs, png},
                  &err),
              cli::kOk)
        << err.toStdString();
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 1920);
    EXPECT_GT(picture.height(), 600); // the shop page's head, the snippet and the rest of the page
    bool snippetDrawn = false;
    // Column 960 is the middle of the 1920 px picture. Steps of 10 px cannot jump over a band 600
    // px tall.
    for (int y = 0; y < picture.height() && !snippetDrawn; y += 10)
        snippetDrawn = picture.pixelColor(960, y) == QColor(0x12, 0x34, 0x56);
    EXPECT_TRUE(snippetDrawn);

    // A page taller than a picture can be is cut, and said so.
    err.clear();
    // The 30000 px block exceeds the 20000 px limit. Cutting the picture is reported on the error
    // output, but the command still succeeds.
    ASSERT_EQ(run({u"preview"_qs, u"通用全屏代码"_qs, u"宽度编辑框1=1920"_qs, u"高度编辑框2=600"_qs,
                   u"全屏代码内容编辑框=<div style=\"height:30000px\">x</div>"_qs, u"--png"_qs, png},
                  &err),
              cli::kOk);
    EXPECT_TRUE(QString::fromUtf8(err).contains(u"px tall; the picture shows its first 20000 px"_qs)) << err.toStdString();

    err.clear();
    EXPECT_EQ(run({u"preview"_qs, u"通用全屏代码"_qs, u"宽度编辑框1=1920"_qs, u"--png"_qs, dir.filePath(u"no.png"_qs)}, &err),
              cli::kRefused);
    EXPECT_EQ(QString::fromUtf8(err), u"vorlik-cli: 高度编辑框2: 请输入高度\n"_qs);
    // A refused form leaves no file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"no.png"_qs)));

    // A picture that cannot be written whole is no success (and the device is written, not replaced).
    err.clear();
    // On Linux, /dev/full can be opened but fails writes for lack of space, so the error comes
    // from the writing and not from the opening.
    EXPECT_EQ(run({u"preview"_qs, u"通用全屏代码"_qs, u"宽度编辑框1=1920"_qs, u"高度编辑框2=600"_qs,
                   u"全屏代码内容编辑框=<p>x</p>"_qs, u"--png"_qs, u"/dev/full"_qs},
                  &err),
              cli::kRefused);
    EXPECT_TRUE(err.startsWith("vorlik-cli: cannot write /dev/full: ")) << err.toStdString();
    // Saving through a temporary file and a rename would have put a regular file in the device's
    // place.
    EXPECT_FALSE(QFileInfo(u"/dev/full"_qs).isFile());

    // A tool without a snippet, a command with --width, and one that names no output. The last two
    // also leave the height empty, which alone would give kRefused, so the usage check comes
    // before the form is tried.
    for (const QStringList& wrong : {QStringList{u"preview"_qs, u"一键下载主图"_qs, u"--png"_qs, png},
                                     QStringList{u"preview"_qs, u"通用全屏代码"_qs, u"--width"_qs, u"800"_qs, u"--png"_qs, png},
                                     QStringList{u"preview"_qs, u"通用全屏代码"_qs}}) {
        err.clear();
        EXPECT_EQ(run(wrong, &err), cli::kUsage) << wrong.join(u' ').toStdString();
        EXPECT_TRUE(err.startsWith("vorlik-cli: ")) << err.toStdString();
    }
}

TEST(PreviewCommand, OnePicturePerCsvRowNamedAsGenerateNamesItsFiles) {
    useEngineModule();
    LoopbackTemplates services;
    QTemporaryDir dir;
    QFile csv(dir.filePath(u"rows.csv"_qs));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write(u"name,高度编辑框2,全屏代码内容编辑框\r\n春季,300,<p>春</p>\r\n夏季,,<p>夏</p>\r\n,200,<p>秋</p>\r\n"_qs.toUtf8());
    // Closing flushes the text to disk, where the command opens the file by name.
    csv.close();
    QByteArray out, err;
    const int status = cli::run({u"preview"_qs, u"通用全屏代码"_qs, u"宽度编辑框1=950"_qs, u"--csv"_qs, csv.fileName(),
                                 u"--out"_qs, dir.filePath(u"out"_qs)},
                                services, {[&](const QByteArray& b) { out += b; }, [&](const QByteArray& b) { err += b; }});
    // One refused row decides the status, though the other two pictures are written.
    EXPECT_EQ(status, cli::kRefused);
    // generate's refusals as they are; its summary (which would name a temporary folder) gives way to
    // one about the pictures.
    EXPECT_EQ(QString::fromUtf8(err), u"vorlik-cli: line 3: 高度编辑框2: 请输入高度\nvorlik-cli: 2 pictures written to "_qs +
                                          QDir::toNativeSeparators(dir.filePath(u"out"_qs)) + u", 1 refused\n"_qs);
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    // The exact list also shows that no snippet files are left among the pictures.
    EXPECT_EQ(QDir(dir.filePath(u"out"_qs)).entryList(QDir::Files), QStringList({u"3.png"_qs, u"春季.png"_qs}));
    // A 950 page is drawn 1010 px wide, 60 more than the snippet, whereas the 1920 page above came
    // out at exactly 1920.
    EXPECT_EQ(QImage(dir.filePath(u"out/春季.png"_qs)).width(), 1010);
}

} // namespace
