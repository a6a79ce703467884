#include "common/FakeServices.h"
#include "common/TestDoubles.h"
#include "generators/fullscreen/UniversalFullScreenWindow.h"
#include "vorlik/BuildConfig.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace vorlik;

namespace {

class UniversalFullScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = new fullscreen::UniversalFullScreenWindow(services);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QGuiApplication::clipboard()->setText(u"before"_qs);
    }
    void TearDown() override { delete window; }

    template <class T = QLineEdit>
    T* control(const char16_t* name) {
        return window->findChild<T*>(QString::fromUtf16(name));
    }
    void fill(const QString& width, const QString& height, const QString& content, const QString& spacing = u"0"_qs) {
        control(u"宽度编辑框1")->setText(width);
        control(u"高度编辑框2")->setText(height);
        control<QPlainTextEdit>(u"全屏代码内容编辑框")->setPlainText(content);
        control(u"消除间距")->setText(spacing);
    }
    void generate() { QTest::mouseClick(control<QPushButton>(u"点击生成按钮1"), Qt::LeftButton); }
    QString clipboard() const { return QGuiApplication::clipboard()->text(); }

    fakes::FakeServices services;
    platform::MessageRecorder messages;
    fullscreen::UniversalFullScreenWindow* window = nullptr;
};

TEST_F(UniversalFullScreenTest, WindowAsDesigned) {
    EXPECT_EQ(window->windowTitle(), u"天猫淘宝通用全屏代码"_qs);
    EXPECT_EQ(window->size(), QSize(573, 305)); // inside fitted to the controls
    EXPECT_TRUE(control(u"宽度编辑框1")->hasFocus());
    EXPECT_EQ(control(u"消除间距")->text(), u"0"_qs);
    EXPECT_EQ(control<QPlainTextEdit>(u"全屏代码内容编辑框")->toolTip(), u"双击清空！"_qs);
}

TEST_F(UniversalFullScreenTest, GeneratesTheFullTemplate) {
    fill(u"1920"_qs, u"600"_qs, u"<p>x</p>"_qs);
    generate();
    const QString expected = u"<div data-title=\"Vorlik全屏代码生成器 QQ"_qs +
                             QString::fromUtf8(vorlik::config::kContactNumber) +
                             u"\" style=\"width:1920px;height:600px;\">\r\n"
                             "   <div class=\"footer-more-trigger sn-simple-logo\" style=\"width:1920px;height:600px; \r\n"
                             "padding:0px;border:0;left:50%; top:auto;\">\r\n"
                             "      <div class=\"footer-more-trigger sn-simple-logo\" style=\"width:1920px;height:600px; \r\n"
                             "padding:0px;border:0;left:-960px; top:-0px;z-index:2;\"> \r\n"
                             "<p>x</p>\r\n"
                             "      </div>\r\n"
                             "   </div>\r\n"
                             "</div>\r\n"_qs;
    EXPECT_EQ(clipboard(), expected);
    EXPECT_EQ(messages.texts(), QStringList{u"生成代码并复制成功！快CTRL+V粘贴到店铺吧！"_qs});

    // The template is untouched by a generation: a second one gives the same text.
    QGuiApplication::clipboard()->clear();
    generate();
    EXPECT_EQ(clipboard(), expected);
}

TEST_F(UniversalFullScreenTest, ContentComesOutAsTyped) {
    // No placeholder word inside the seller's HTML is replaced, whether it comes before or after it.
    fill(u" 951"_qs, u"600"_qs, u"<b>行间距 宽度 高度 偏移值</b>"_qs, u"abc"_qs);
    generate();
    EXPECT_TRUE(clipboard().contains(u"<b>行间距 宽度 高度 偏移值</b>"_qs)) << clipboard().toStdString();
    EXPECT_TRUE(clipboard().contains(u"left:-475.5px; top:-abcpx;"_qs));
    EXPECT_TRUE(clipboard().contains(u"width: 951px;"_qs)); // the width text as typed
}

struct Refusal {
    const char* width;
    const char* height;
    const char* content;
    const char* spacing;
    const char* message;
    const char16_t* focus; // nullptr: the window itself
};

TEST_F(UniversalFullScreenTest, ChecksInOrderWithTheirFocus) {
    const Refusal cases[] = {
        {"", "", "", "-1", "请输入宽度", u"宽度编辑框1"},
        {"1920", "", "", "-1", "请输入高度", u"高度编辑框2"},
        {"1920", "600", "", "-1", "请输入您的内容", u"全屏代码内容编辑框"},
        {"1920", "600", "plain", "-1", "间距不能为负值", nullptr},
        {"1920", "600", "plain", "1", "内容为代码形式哦！", u"全屏代码内容编辑框"},
    };
    for (const Refusal& c : cases) {
        messages.messages.clear();
        fill(QString::fromUtf8(c.width), QString::fromUtf8(c.height), QString::fromUtf8(c.content),
             QString::fromUtf8(c.spacing));
        generate();
        ASSERT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.message;
        QWidget* focused = QApplication::focusWidget();
        if (c.focus)
            EXPECT_EQ(focused, control<QWidget>(c.focus)) << c.message;
        else
            EXPECT_TRUE(focused == nullptr || focused == window) << c.message;
        EXPECT_EQ(clipboard(), u"before"_qs) << c.message;
    }
}

TEST_F(UniversalFullScreenTest, SpacingAndContentRefusalsMendTheirField) {
    fill(u"1920"_qs, u"600"_qs, u"<p>"_qs, u"-10"_qs);
    generate();
    EXPECT_EQ(control(u"消除间距")->text(), u"10"_qs);
    EXPECT_EQ(control(u"消除间距")->selectedText(), u"10"_qs);

    fill(u"1920"_qs, u"600"_qs, u"<p>"_qs, QString());
    generate();
    EXPECT_EQ(messages.last(), u"间距不能为负值"_qs);
    EXPECT_TRUE(control(u"消除间距")->text().isEmpty());

    fill(u"1920"_qs, u"600"_qs, u"plain text"_qs, u"0"_qs);
    generate();
    EXPECT_EQ(messages.messages.last().caption, u"内容出错！"_qs);
    EXPECT_TRUE(control<QPlainTextEdit>(u"全屏代码内容编辑框")->toPlainText().isEmpty());
}

TEST_F(UniversalFullScreenTest, ClearAndHintLabel) {
    fill(u"1"_qs, u"2"_qs, u"<p>"_qs, u"5"_qs);
    auto* hint = control<QLabel>(u"代码内容放这里透明标签");
    QTest::mouseClick(hint, Qt::LeftButton);
    EXPECT_FALSE(hint->isVisible());
    QTest::mouseClick(control<QPushButton>(u"清除代码按钮2"), Qt::LeftButton);
    EXPECT_TRUE(control(u"宽度编辑框1")->text().isEmpty());
    EXPECT_TRUE(control(u"高度编辑框2")->text().isEmpty());
    EXPECT_TRUE(control<QPlainTextEdit>(u"全屏代码内容编辑框")->toPlainText().isEmpty());
    EXPECT_EQ(control(u"消除间距")->text(), u"0"_qs);
    EXPECT_TRUE(control(u"宽度编辑框1")->hasFocus());
    EXPECT_TRUE(hint->isVisible()); // the emptied box, without the focus, shows its hint again
}

} // namespace
