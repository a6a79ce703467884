/*
 * Runs the gap remover window against faked services: fields are filled, a button is clicked, and
 * the tests read the clipboard, the messages, the focus and the paths that were asked for. The
 * fixture stores a template before it opens the window, and a click that passes the field checks
 * fetches it in the background, so those tests wait for the work to end. Refusals are read
 * straight after the click. The gap arithmetic is tested without the button, by handing a form and
 * a tiny template to the tool itself.
 */
#include "common/FakeServices.h"
#include "common/WindowFixture.h"
#include "generators/video/ModuleGapRemoverWindow.h"

using namespace vorlik;

namespace {

// Taken from the tool, so the key the fake answers to and the path expected in requested() stay
// the same.
const QString kPath = video::ModuleGapRemover::kTemplatePath;
// Every word once, separated so that each replacement can be seen.
const QString kWordsTemplate = u"[宽度|高度|全屏内容|间距|下间隙]"_qs;

class ModuleGapRemoverTest : public vorlik::testing::WindowFixture<video::ModuleGapRemoverWindow> {
protected:
    void SetUp() override {
        services.remoteTexts.insert(kPath, kWordsTemplate);
        open(services);
    }
    // All five are strings, so a swapped pair still compiles: the gaps come before the content,
    // top before bottom.
    void fill(const QString& width, const QString& height, const QString& top, const QString& bottom,
              const QString& content) {
        setText(u"宽度编辑框1", width);
        setText(u"高度编辑框2", height);
        setText(u"消除上间距", top);
        setText(u"消除下间距", bottom);
        setText(u"内容编辑框1", content);
    }
    // Clicks the button and waits for the template fetch to come back.
    void generateAndWait() {
        // The spy has to listen before the click, or a signal sent early would be missed and the
        // wait would run its full 30 seconds.
        QSignalSpy done(window, &ToolWindow::backgroundWorkDone);
        click(u"点击生成按钮1");
        ASSERT_TRUE(done.wait(30000));
    }
};

TEST_F(ModuleGapRemoverTest, WindowAsDesigned) {
    EXPECT_EQ(window->windowTitle(), u"天猫淘宝消除模块间隙（不能消除系统模块、基础版导航下10像素）"_qs);
    EXPECT_EQ(window->size(), QSize(515, 354)); // inside fitted to the controls
    EXPECT_TRUE(focused(u"宽度编辑框1"));
    EXPECT_EQ(control(u"消除上间距")->text(), u"0"_qs);
    EXPECT_EQ(control(u"消除下间距")->text(), u"0"_qs);
    EXPECT_EQ(control<QPlainTextEdit>(u"内容编辑框1")->size(), QSize(457, 193));
}

TEST_F(ModuleGapRemoverTest, ChecksInOrderWithTheirFocus) {
    struct Case {
        const char* width;
        const char* height;
        const char* top;
        const char* bottom;
        const char* content;
        const char* message;
        const char16_t* focus;
    };
    // Each refused field is followed by fields that are still bad, so the message shows which
    // check runs first. The gaps are compared as text: "+3" is refused because '+' sorts before
    // '0', while "10" passes because '1' sorts after it.
    const Case cases[] = {
        {"", "", "-1", "-1", "", "请输入宽度", u"宽度编辑框1"},
        {"950", "", "-1", "-1", "", "请输入高度", u"高度编辑框2"},
        {"950", "500", "-1", "-1", "", "上间距不能为负值", u"消除上间距"},
        {"950", "500", "", "-1", "", "上间距不能为负值", u"消除上间距"},   // empty sorts before "0"
        {"950", "500", " 5", "-1", "", "上间距不能为负值", u"消除上间距"}, // so does a leading blank
        {"950", "500", "0", "+3", "", "下间距不能为负值", u"消除下间距"},
        {"950", "500", "0", "", "", "下间距不能为负值", u"消除下间距"},
        {"950", "500", "0", "10", "", "请输入您的内容", u"内容编辑框1"},
    };
    for (const Case& c : cases) {
        // The recorder keeps adding up, and the comparison below expects exactly one message per
        // case.
        messages.messages.clear();
        fill(QString::fromUtf8(c.width), QString::fromUtf8(c.height), QString::fromUtf8(c.top),
             QString::fromUtf8(c.bottom), QString::fromUtf8(c.content));
        click(u"点击生成按钮1"); // refusals come at once, without a fetch
        ASSERT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.message;
        EXPECT_TRUE(focused(c.focus)) << c.message;
        EXPECT_EQ(clipboard(), kBefore) << c.message;
    }
    EXPECT_TRUE(services.requested().isEmpty());
}

TEST_F(ModuleGapRemoverTest, InnerHeightIsHeightLessBottomGap) {
    struct Case {
        const char* height;
        const char* bottom;
        const char* inner;
    };
    const Case cases[] = {
        {"500", "10", "490"},    {"500", "0", "500"},
        {"500", "2.5", "497.5"}, {"500px", "１０", "490"}, // a unit after the number and full-width digits still count
        {"abc", "10", "-10"},                              // no number in the height counts as 0
    };
    const video::ModuleGapRemover tool;
    for (const Case& c : cases) {
        // Starting from the window's state keeps the top gap at its opening 0; only the fields set
        // below differ.
        FormState form = window->formState();
        form.setText(u"宽度编辑框1"_qs, u"950"_qs);
        form.setText(u"高度编辑框2"_qs, QString::fromUtf8(c.height));
        form.setText(u"消除下间距"_qs, QString::fromUtf8(c.bottom));
        form.setText(u"内容编辑框1"_qs, u"<p>"_qs);
        // The template is nothing but the placeholder, so the clipboard text is the bare result:
        // 500 less 2.5 gives "497.5", and 500 less 0 gives "500" without decimals.
        const Outcome out = tool.fill(form, u"下间隙"_qs);
        ASSERT_FALSE(out.refused()) << c.height;
        EXPECT_EQ(out.clipboard.value_or(QString()), QString::fromUtf8(c.inner)) << c.height << " - " << c.bottom;
    }
}

TEST_F(ModuleGapRemoverTest, GeneratesFromTheFetchedTemplate) {
    // The module HTML comes out as typed: none of the placeholder words in it is replaced.
    fill(u"950"_qs, u"500"_qs, u"12"_qs, u"10"_qs, u"<i>宽度 高度 间距 下间隙</i>"_qs);
    generateAndWait();
    // The last slot is the inner height, 500 - 10 = 490, not the bottom gap as typed; the top gap
    // of 12 goes in unchanged.
    EXPECT_EQ(clipboard(), u"[950|500|<i>宽度 高度 间距 下间隙</i>|12|490]"_qs);
    EXPECT_EQ(messages.texts(), QStringList{u"生成代码并复制成功！快CTRL+V粘贴到店铺吧！"_qs});
    EXPECT_EQ(services.requested(), QStringList{kPath});
    EXPECT_TRUE(control<QPushButton>(u"点击生成按钮1")->isEnabled());

    // The template is fetched anew each time: a changed template shows at once.
    services.remoteTexts.insert(kPath, u"<div>全屏内容</div>"_qs);
    generateAndWait();
    EXPECT_EQ(clipboard(), u"<div><i>宽度 高度 间距 下间隙</i></div>"_qs);
    EXPECT_EQ(services.requested().size(), 2);
}

TEST_F(ModuleGapRemoverTest, FailedFetchIsReportedAndChangesNothing) {
    services.remoteTexts.clear();
    // Every field is valid, so the only thing left to fail is the fetch.
    fill(u"950"_qs, u"500"_qs, u"0"_qs, u"10"_qs, u"<p>x</p>"_qs);
    generateAndWait();
    ASSERT_EQ(messages.texts(), QStringList{Outcome::kTemplateUnavailable});
    EXPECT_EQ(clipboard(), kBefore);
    EXPECT_EQ(control<QPlainTextEdit>(u"内容编辑框1")->toPlainText(), u"<p>x</p>"_qs);
    EXPECT_EQ(control(u"消除下间距")->text(), u"10"_qs);
    EXPECT_TRUE(control<QPushButton>(u"点击生成按钮1")->isEnabled());
}

TEST_F(ModuleGapRemoverTest, ClearResetsFieldsAndGaps) {
    // Gaps of 3 and 4 differ from the opening 0, so a reset that skipped them would show.
    fill(u"950"_qs, u"500"_qs, u"3"_qs, u"4"_qs, u"<p>"_qs);
    click(u"清除代码按钮2");
    EXPECT_TRUE(control(u"宽度编辑框1")->text().isEmpty());
    EXPECT_TRUE(control(u"高度编辑框2")->text().isEmpty());
    EXPECT_TRUE(control<QPlainTextEdit>(u"内容编辑框1")->toPlainText().isEmpty());
    // The gaps return to "0" rather than to empty, since an empty gap is refused as negative.
    EXPECT_EQ(control(u"消除上间距")->text(), u"0"_qs);
    EXPECT_EQ(control(u"消除下间距")->text(), u"0"_qs);
    EXPECT_TRUE(focused(u"宽度编辑框1"));
}

} // namespace
