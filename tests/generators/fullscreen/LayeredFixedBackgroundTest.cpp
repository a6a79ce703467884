#include "generators/fullscreen/LayeredFixedBackground.h"
#include "common/FakeServices.h"
#include "common/TestDoubles.h"
#include "framework/Gbk.h"
#include "generators/fullscreen/LayeredFixedBackgroundWindow.h"
#include "vorlik/BuildConfig.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace vorlik;

namespace {

const QString kNumerals[] = {u"一"_qs, u"二"_qs, u"三"_qs, u"四"_qs};
QString screen(int k) { return u"第"_qs + kNumerals[k - 1] + u"屏"_qs; }
QString contact() { return QString::fromUtf8(config::kContactNumber); }

struct Screen {
    QString width, height, background, content;
};

class LayeredFixedBackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = new fullscreen::LayeredFixedBackgroundWindow(services);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QGuiApplication::clipboard()->setText(u"before"_qs);
    }
    void TearDown() override { delete window; }

    template <class T = QLineEdit>
    T* control(const QString& name) {
        return window->findChild<T*>(name);
    }
    QPlainTextEdit* content(int k) { return control<QPlainTextEdit>(screen(k) + u"内容编辑框"_qs); }
    void fill(int k, const Screen& s) {
        control(screen(k) + u"宽度编辑框"_qs)->setText(s.width);
        control(screen(k) + u"高度编辑框"_qs)->setText(s.height);
        control(screen(k) + u"背景编辑框"_qs)->setText(s.background);
        content(k)->setPlainText(s.content);
    }
    void choose(int screens) { control<QRadioButton>(kNumerals[screens - 1] + u"屏固定背景单选框"_qs)->click(); }
    void click(const QString& name) { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
    void generate() { click(u"点击生成多层固定背景按钮"_qs); }
    QString clipboard() const { return QGuiApplication::clipboard()->text(); }

    fakes::FakeServices services;
    platform::MessageRecorder messages;
    platform::BrowserRecorder browser;
    fullscreen::LayeredFixedBackgroundWindow* window = nullptr;
};

TEST_F(LayeredFixedBackgroundTest, WindowAsDesigned) {
    EXPECT_EQ(window->windowTitle(), u"多层固定背景代码生成"_qs);
    EXPECT_EQ(window->size(), QSize(495, 634)); // inside fitted to the controls
    EXPECT_TRUE(control<QRadioButton>(u"二屏固定背景单选框"_qs)->isChecked());
    const int tops[] = {49, 184, 319, 456};
    for (int k = 1; k <= 4; ++k) {
        auto* group = control<QGroupBox>(screen(k) + u"分组框"_qs);
        ASSERT_TRUE(group) << k;
        EXPECT_EQ(group->title(), screen(k));
        EXPECT_EQ(group->geometry(), QRect(12, tops[k - 1], 464, 127));
        EXPECT_TRUE(group->isVisible());
        EXPECT_EQ(control(screen(k) + u"宽度编辑框"_qs)->text(), u"1920"_qs);
    }
    // No field is focused when the window opens.
    EXPECT_FALSE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    EXPECT_FALSE(qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()));
}

TEST_F(LayeredFixedBackgroundTest, TemplatesAreTheFirstBlocksOfTheFourScreenOne) {
    const QString four = fullscreen::LayeredFixedBackground::pristineTemplate(4);
    const QStringList fourLines = four.split(u"\r\n"_qs);
    const qsizetype sizes[] = {450, 860, 1270, 1680};
    for (int n = 1; n <= 4; ++n) {
        QString t = fullscreen::LayeredFixedBackground::pristineTemplate(n);
        EXPECT_TRUE(t.endsWith(u"</div>\r\n"_qs)) << n;
        EXPECT_EQ(t, fourLines.mid(0, 5 * n).join(u"\r\n"_qs) + u"\r\n"_qs) << n;
        ASSERT_TRUE(t.contains(contact()));
        // The sizes the template is known by hold for a seven-digit contact number.
        t.replace(contact(), u"1234567"_qs);
        EXPECT_EQ(gbk::encode(t).size(), sizes[n - 1]) << n;
    }
    EXPECT_TRUE(fourLines[5].startsWith(u"<div style=\"height:高度2px;\">"_qs));
    EXPECT_TRUE(fourLines[17].contains(u"url(背景4)"_qs));
    EXPECT_TRUE(fourLines[17].contains(u"> 第四屏内容 </div>"_qs));
}

TEST_F(LayeredFixedBackgroundTest, OneScreenExactly) {
    choose(1);
    fill(1, {u"1920"_qs, u"600"_qs, u"http://img/a.jpg"_qs, u"<p>x</p>"_qs});
    const QString expected =
        u"<div data-title=\"Vorlik代码生成器 QQ"_qs + contact() +
        u"\" style=\"height:600px;\">\r\n"
        "  <div class=\"footer-more-trigger sn-simple-logo\" style=\"width:1920px;height:600px;border:0;padding:0;"
        "top:auto;left:50%;\">\r\n"
        "    <div class=\"footer-more-trigger sn-simple-logo\" style=\"width:1920px;height:600px;border:0;padding:0;"
        "top:auto;left:-960px;background:url(http://img/a.jpg) fixed top center no-repeat;overflow:hidden;"
        "text-align:center;\"> <p>x</p> </div>\r\n"
        "  </div>\r\n"
        "</div>\r\n"_qs;
    for (int round = 0; round < 2; ++round) { // each run starts from the pristine template
        QGuiApplication::clipboard()->clear();
        generate();
        EXPECT_EQ(clipboard(), expected);
    }
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_EQ(messages.messages[0].text, u"快复制到店铺看看效果吧！"_qs);
    EXPECT_EQ(messages.messages[0].caption, u"生成并复制成功！"_qs);
}

TEST_F(LayeredFixedBackgroundTest, ChecksScreenByScreenInOrderWithTheirFocus) {
    choose(4);
    const char16_t* const fields[] = {u"宽度", u"高度", u"背景", u"内容"};
    for (int k = 1; k <= 4; ++k) {
        for (const char16_t* f : fields) {
            const QString what = QString::fromUtf16(f);
            for (int j = 1; j <= 4; ++j)
                fill(j, {u"990"_qs, u"500"_qs, u"http://img/b.jpg"_qs, u"<p>"_qs});
            for (int j = k + 1; j <= 4; ++j) // later screens empty too: the earlier field is named first
                fill(j, {});
            QWidget* box = control<QWidget>(screen(k) + what + u"编辑框"_qs);
            if (auto* e = qobject_cast<QLineEdit*>(box))
                e->clear();
            else
                content(k)->clear();
            messages.messages.clear();
            generate();
            const QString prompt = u"请输入"_qs + screen(k) + what;
            EXPECT_EQ(messages.texts(), QStringList{prompt});
            EXPECT_EQ(QApplication::focusWidget(), box) << prompt.toStdString();
            EXPECT_EQ(clipboard(), u"before"_qs) << prompt.toStdString();
        }
    }
}

TEST_F(LayeredFixedBackgroundTest, OnlyTheChosenScreensAreReadAndAllUseTheFirstOffset) {
    // Two screens, the start state: screen 3 is empty and screen 4 full, neither matters.
    fill(1, {u"975"_qs, u"600"_qs, u"a.jpg"_qs, u"<i>1</i>"_qs});
    fill(2, {u"1920"_qs, u"700"_qs, u"b.jpg"_qs, u"<i>2</i>"_qs});
    fill(3, {});
    fill(4, {u"4"_qs, u"4"_qs, u"d.jpg"_qs, u"<i>4</i>"_qs});
    generate();
    const QString code = clipboard();
    EXPECT_EQ(messages.texts(), QStringList{u"快复制到店铺看看效果吧！"_qs});
    EXPECT_EQ(code.count(u"left:-487.5px;"_qs), 2) << code.toStdString();
    EXPECT_EQ(code.count(u"\r\n"_qs), 10);
    EXPECT_TRUE(code.contains(u"<div style=\"height:700px;\">"_qs));
    EXPECT_TRUE(code.contains(u"width:1920px;height:700px;"_qs));
    EXPECT_TRUE(code.contains(u"url(b.jpg)"_qs));
    EXPECT_FALSE(code.contains(u"d.jpg"_qs));
    EXPECT_FALSE(code.contains(u"居中"_qs));
}

TEST_F(LayeredFixedBackgroundTest, ContentsComeOutAsTyped) {
    choose(3);
    // No screen's words, no offset word ("文字居中" is everyday Chinese) and no later screen's content word
    // is replaced inside a seller's content.
    fill(1, {u"abc"_qs, u"100"_qs, u"a.jpg"_qs, u"<b>宽度1|宽度2|高度3|背景2|文字居中|第三屏内容</b>"_qs});
    fill(2, {u"990"_qs, u"200"_qs, u"b.jpg"_qs, u"<b>高度1|宽度3|居中</b>"_qs});
    fill(3, {u"330"_qs, u"300"_qs, u"c.jpg"_qs, u"<u>3</u>"_qs});
    generate();
    const QString code = clipboard();
    // A first width that is no number gives the offset 0, and goes into the code as typed.
    EXPECT_TRUE(code.contains(u"> <b>宽度1|宽度2|高度3|背景2|文字居中|第三屏内容</b> </div>"_qs)) << code.toStdString();
    EXPECT_TRUE(code.contains(u"> <b>高度1|宽度3|居中</b> </div>"_qs)) << code.toStdString();
    EXPECT_TRUE(code.contains(u"> <u>3</u> </div>"_qs)) << code.toStdString();
    EXPECT_TRUE(code.contains(u"width:abcpx;height:100px;"_qs));
    EXPECT_EQ(code.count(u"left:-0px;"_qs), 3);
}

TEST_F(LayeredFixedBackgroundTest, NoChosenScreenCountDoesNothing) {
    FormState state = window->formState();
    state.setChecked(u"二屏固定背景单选框"_qs, false);
    EXPECT_FALSE(window->generate(state).has_value());
}

TEST_F(LayeredFixedBackgroundTest, ClearButtonLeavesEverythingAlone) {
    choose(1);
    fill(1, {u"1"_qs, u"2"_qs, u"3"_qs, u"<p>4</p>"_qs});
    click(u"清空多层固定背景代码按钮"_qs);
    EXPECT_EQ(control(screen(1) + u"宽度编辑框"_qs)->text(), u"1"_qs);
    EXPECT_EQ(control(screen(1) + u"背景编辑框"_qs)->text(), u"3"_qs);
    EXPECT_EQ(content(1)->toPlainText(), u"<p>4</p>"_qs);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(clipboard(), u"before"_qs);
}

TEST_F(LayeredFixedBackgroundTest, ExampleLabelAndFlashingHelpLink) {
    auto* link = control<QLabel>(u"多层固定背景超级链接框1"_qs);
    EXPECT_EQ(link->text(), u"不会用点这里？"_qs);
    const QString before = link->styleSheet();
    EXPECT_TRUE(QTest::qWaitFor([&] { return link->styleSheet() != before; }, 30000)); // it flashes

    QTest::mouseClick(control<QLabel>(u"透明标签2"_qs), Qt::LeftButton);
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(browser.opened, (QStringList{QString::fromUtf8(config::kExamplePicture),
                                           QString::fromUtf8(config::kMakerSite) + u"/thread-204-1-1.html"_qs}));
}

} // namespace
