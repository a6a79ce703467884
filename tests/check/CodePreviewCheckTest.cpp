// The "检查代码" button of the code preview window: the findings under the buttons, a click on one selecting
// its text in the code box.
#include "common/FakeServices.h"
#include "common/WindowFixture.h"
#include "ui/Fit.h"
#include "webtools/CodePreviewWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>

using namespace vorlik;

namespace {

class CodePreviewCheckTest : public vorlik::testing::WindowFixture<preview::CodePreviewWindow> {
protected:
    void SetUp() override { open(services); }
    QListWidget* list() const { return control<QListWidget>(u"检查结果列表"); }
    QStringList items() const {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts.append(list()->item(i)->text());
        return texts;
    }
};

TEST_F(CodePreviewCheckTest, ListsFindingsAndSelectsTheirText) {
    EXPECT_TRUE(fit::clippedTexts(window).isEmpty()) << fit::clippedTexts(window).join(u'\n').toStdString();
    setText(u"预览效果内容编辑框1", u"<div style=\"width:990px\">\n<img src=\"//img.example.com/a.jpg\"></div>"_qs);
    click(u"检查代码按钮");
    ASSERT_EQ(list()->count(), 2) << items().join(u'\n').toStdString();
    EXPECT_TRUE(items()[0].startsWith(u"第 1 行第 13 列  错误：宽度 990px"_qs)) << items()[0].toStdString();
    EXPECT_TRUE(items()[1].startsWith(u"第 2 行第 11 列  错误："_qs)) << items()[1].toStdString();
    EXPECT_TRUE(items()[1].endsWith(u"（改为：https://img.example.com/a.jpg）"_qs)) << items()[1].toStdString();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(clipboard(), kBefore); // checking copies nothing

    const QRect second = list()->visualItemRect(list()->item(1));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, second.center());
    auto* box = control<QPlainTextEdit>(u"预览效果内容编辑框1");
    EXPECT_EQ(box->textCursor().selectedText(), u"//img.example.com/a.jpg"_qs);
    EXPECT_TRUE(focused(u"预览效果内容编辑框1"));

    // The module width decides what is too wide.
    auto* width = control<QComboBox>(u"检查宽度组合框");
    width->setCurrentText(u"990"_qs);
    click(u"检查代码按钮");
    EXPECT_EQ(list()->count(), 1) << items().join(u'\n').toStdString();

    setText(u"预览效果内容编辑框1", u"<p>好</p>"_qs);
    click(u"检查代码按钮");
    EXPECT_EQ(items(), QStringList{u"没有发现问题，可以粘贴到店铺编辑器。"_qs});
    EXPECT_EQ(control<QLabel>(u"检查结果标签")->text(), u"检查结果：没有发现问题"_qs);
}

// 一键修复: every fix at once, as one edit that Ctrl+Z takes back; the list says what changed and what is left.
TEST_F(CodePreviewCheckTest, MendsEveryFixAtOnceAndListsWhatChanged) {
    const QString code = u"<img src=\"//img.alicdn.com/a.jpg_.webp\" id=\"p\">\n<span>x"_qs;
    setText(u"预览效果内容编辑框1", code);
    click(u"检查代码按钮");
    EXPECT_EQ(control<QLabel>(u"检查结果标签")->text(), u"检查结果：共 4 处，错误 2 处，提示 2 处"_qs);
    click(u"修复代码按钮");
    auto* box = control<QPlainTextEdit>(u"预览效果内容编辑框1");
    EXPECT_EQ(box->toPlainText(), u"<img src=\"https://img.alicdn.com/a.jpg\" class=\"p\">\n<span>x"_qs);
    EXPECT_EQ(control<QLabel>(u"检查结果标签")->text(), u"已修复 3 处，还剩：共 1 处，错误 1 处，提示 0 处"_qs);
    ASSERT_EQ(list()->count(), 4) << items().join(u'\n').toStdString();
    EXPECT_TRUE(items()[0].startsWith(u"已修复  第 1 行第 11 列："_qs) && items()[0].endsWith(u" → 加上“https:”"_qs))
        << items()[0].toStdString();
    EXPECT_TRUE(items()[2].endsWith(u" → “id”改成“class”"_qs)) << items()[2].toStdString();
    // What is left points into the mended code.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(3)).center());
    EXPECT_EQ(box->textCursor().selectedText(), u"<span>"_qs);
    // Mending again changes nothing; one undo brings the pasted code back.
    click(u"修复代码按钮");
    EXPECT_EQ(box->toPlainText(), u"<img src=\"https://img.alicdn.com/a.jpg\" class=\"p\">\n<span>x"_qs);
    box->undo();
    EXPECT_EQ(box->toPlainText(), code);
}

// Our full-screen code is checked at the full-screen width, whatever module was chosen; the list grows
// with the window.
TEST_F(CodePreviewCheckTest, FullScreenCodeAndALargerWindow) {
    setText(u"预览效果内容编辑框1",
            u"<div class=\"footer-more-trigger sn-simple-logo\" style=\"width:1920px;height:600px\"></div>"_qs);
    click(u"检查代码按钮");
    EXPECT_EQ(control<QComboBox>(u"检查宽度组合框")->currentText(), u"1920"_qs);
    EXPECT_EQ(items(), QStringList{u"没有发现问题，可以粘贴到店铺编辑器。"_qs});

    const QSize list = control<QListWidget>(u"检查结果列表")->size();
    window->resize(window->size() + QSize(300, 200));
    EXPECT_EQ(control<QListWidget>(u"检查结果列表")->size(), list + QSize(300, 200));
    EXPECT_EQ(control<QPlainTextEdit>(u"预览效果内容编辑框1")->width(), 830);
    EXPECT_EQ(control<QPushButton>(u"修复代码按钮")->geometry().right(), 457 + 96 - 1 + 300); // keeps to the right
    EXPECT_TRUE(fit::clippedTexts(window).isEmpty()) << fit::clippedTexts(window).join(u'\n').toStdString();
}

} // namespace
