/*
 * Checks the code preview from its bundled GBK page to the window that fills it in. The fixture
 * puts generated code on the clipboard, points the program folder at a temporary one and opens the
 * window; a click then writes the page there and hands its path to the recorded browser. Closing
 * the window removes the file.
 */
#include "common/FakeServices.h"
#include "common/WindowFixture.h"
#include "framework/Gbk.h"
#include "net/Printing.h"
#include "platform/Paths.h"
#include "webtools/CodePreviewWindow.h"

#include <QFile>
#include <QTemporaryDir>

using namespace vorlik;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PreviewPage, IsAGbkShopPageWithOnePlaceForTheCode) {
    QFile file(u":/templates/yulan_xiaoguo.txt"_qs);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")); // CR LF lines only
    const QString page = gbk::decode(bytes);
    // Encoding the decoded text must give back the same bytes, so no character was lost in
    // decoding.
    EXPECT_EQ(gbk::encode(page), bytes);
    EXPECT_EQ(page.count(preview::CodePreview::kPlaceholder), 1);
    EXPECT_TRUE(page.contains(u"<meta charset=\"gbk\">"_qs));
    EXPECT_TRUE(page.contains(u"width:950px"_qs));
    EXPECT_TRUE(page.contains(u"<div class=\"skin-box-bd\">预览的内容放这里</div>"_qs));
    EXPECT_TRUE(page.contains(u".footer-more-trigger{"_qs));
    EXPECT_FALSE(page.contains(u"//"_qs)); // nothing to fetch: the page looks right offline
}

class CodePreviewTest : public vorlik::testing::WindowFixture<preview::CodePreviewWindow> {
protected:
    // The order matters: the window takes its code from the clipboard as it opens, and open() then
    // replaces that text with kBefore.
    void SetUp() override {
        platform::overrideProgramDir(program.path());
        QGuiApplication::clipboard()->setText(kGenerated);
        open(services);
    }
    // The window goes first, while the program folder still points at the temporary one; only then
    // is the override taken back.
    void TearDown() override {
        WindowFixture::TearDown();
        platform::overrideProgramDir({});
    }
    QString file() const { return program.filePath(preview::CodePreview::kFileName); }
    // Replaces by position, not by search, so code that itself contains the placeholder text comes
    // through unchanged.
    QByteArray expected(const QString& code) const {
        QString page = preview::CodePreview::bundledPage();
        const qsizetype at = page.indexOf(preview::CodePreview::kPlaceholder);
        return gbk::encode(page.replace(at, preview::CodePreview::kPlaceholder.size(), code));
    }

    static inline const QString kGenerated = u"<div style=\"width:1920px;height:600px;\">海报</div>"_qs;
    QTemporaryDir program;
    platform::BrowserRecorder browser;
};

TEST_F(CodePreviewTest, WritesThePageOpensItAndRemovesItOnClose) {
    EXPECT_EQ(window->windowTitle(), u"天猫淘宝代码效果预览"_qs);
    EXPECT_EQ(window->size(), QSize(583, 550)); // inside fitted to the controls, the check's list included
    EXPECT_EQ(control<QPlainTextEdit>(u"预览效果内容编辑框1")->toPlainText(), kGenerated);
    EXPECT_TRUE(focused(u"预览效果内容编辑框1"));

    click(u"预览效果按钮");
    EXPECT_EQ(readAll(file()), expected(kGenerated));
    EXPECT_EQ(browser.opened, QStringList{file()});
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(clipboard(), kBefore);

    // Edited code, clicked again: the file holds the new code; the placeholder word inside the code
    // is inserted once and not replaced again.
    const QString edited = u"<p>预览的内容放这里</p>"_qs;
    setText(u"预览效果内容编辑框1", edited);
    click(u"预览效果按钮");
    const QByteArray bytes = readAll(file());
    EXPECT_EQ(bytes, expected(edited));
    // The one left is the word from the edited code; the page's own was replaced by that code.
    EXPECT_EQ(gbk::decode(bytes).count(preview::CodePreview::kPlaceholder), 1);
    EXPECT_EQ(browser.opened.size(), 2);

    window->close();
    window = nullptr; // deleted on close
    // A deferred delete waits for an event loop, and none runs before the check below, so it is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(CodePreviewTest, EmptyCodeAndAnUnwritableFileAreSaid) {
    click(u"清空预览效果代码按钮1");
    EXPECT_TRUE(control<QPlainTextEdit>(u"预览效果内容编辑框1")->toPlainText().isEmpty());
    click(u"预览效果按钮");
    EXPECT_EQ(messages.texts(), QStringList{u"请输入预览内容"_qs});
    EXPECT_TRUE(focused(u"预览效果内容编辑框1"));

    // The program's folder is a path below a plain file: nothing can be written there.
    QFile blocker(program.filePath(u"blocker"_qs));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::overrideProgramDir(blocker.fileName());
    // Drops the message about empty code, so that the count below is of the write failure alone.
    messages.messages.clear();
    setText(u"预览效果内容编辑框1", u"<p>x</p>"_qs);
    click(u"预览效果按钮");
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(u"无法写入预览文件："_qs)) << messages.last().toStdString();
    EXPECT_TRUE(browser.opened.isEmpty());
}

} // namespace
