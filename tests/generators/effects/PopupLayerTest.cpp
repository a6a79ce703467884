#include "common/FakeServices.h"
#include "common/WindowFixture.h"
#include "generators/effects/PopupLayerWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>

using namespace vorlik;

namespace {

class PopupLayerTest : public vorlik::testing::WindowFixture<effects::PopupLayerWindow> {
protected:
    void SetUp() override { open(services); }
    void fill(const QString& width, const QString& height, const QString& picture, const QString& content) {
        setText(u"弹出层宽度编辑框", width);
        setText(u"弹出层高度编辑框", height);
        setText(u"触点图片编辑框1", picture);
        setText(u"弹出层内容编辑框1", content);
    }
    QString generated() {
        messages.messages.clear();
        click(u"生成弹出层按钮1");
        EXPECT_EQ(messages.texts(), QStringList{u"生成弹出层并复制成功！快CTRL+V粘贴到店铺吧！"_qs});
        return clipboard();
    }
    static QString classOf(const QString& code) {
        static const QRegularExpression name(QStringLiteral("vorlik_tanchu_[a-z][A-Z][a-z][0-9]{3}"));
        return name.match(code).captured();
    }
};

TEST_F(PopupLayerTest, ChecksInOrderWithTheirFocus) {
    struct Case {
        const char* width;
        const char* height;
        const char* picture;
        const char* content;
        const char* x;
        const char* y;
        const char* message;
        const char16_t* focus;
    };
    const Case cases[] = {
        {"", "", "", "", "abc", "", "请输入宽度", u"弹出层宽度编辑框"},
        {"200", "", "", "", "abc", "", "请输入高度", u"弹出层高度编辑框"},
        {"200", "100", "", "", "abc", "", "请输入触点图片", u"触点图片编辑框1"},
        {"200", "100", "a.jpg", "", "abc", "", "请输入弹出内容", u"弹出层内容编辑框1"},
        // An offset that is not a number would break the widget configuration: refused, naming its box.
        {"200", "100", "a.jpg", "X", "abc", "0", "X轴偏移只能填数字（如 -10），不填为0", u"弹出X轴编辑框"},
        {"200", "100", "a.jpg", "X", "1,2", "0", "X轴偏移只能填数字（如 -10），不填为0", u"弹出X轴编辑框"},
        {"200", "100", "a.jpg", "X", "0", "-10px", "Y轴偏移只能填数字（如 -10），不填为0", u"弹出Y轴编辑框"},
        {"200", "100", "a.jpg", "X", "0", "-", "Y轴偏移只能填数字（如 -10），不填为0", u"弹出Y轴编辑框"},
    };
    for (const Case& c : cases) {
        messages.messages.clear();
        fill(QString::fromUtf8(c.width), QString::fromUtf8(c.height), QString::fromUtf8(c.picture),
             QString::fromUtf8(c.content));
        setText(u"弹出X轴编辑框", QString::fromUtf8(c.x));
        setText(u"弹出Y轴编辑框", QString::fromUtf8(c.y));
        click(u"生成弹出层按钮1");
        ASSERT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.message;
        EXPECT_TRUE(focused(c.focus)) << c.message;
        EXPECT_EQ(clipboard(), kBefore) << c.message;
    }
}

TEST_F(PopupLayerTest, FillsTheTemplateWithOneDrawnClass) {
    fill(u"200"_qs, u"100"_qs, u"a.jpg"_qs, u"X"_qs);
    control<QComboBox>(u"弹出方位组合框")->setCurrentText(u"上方"_qs);
    setText(u"弹出Y轴编辑框", u"-10"_qs);
    const QString code = generated();
    const QString name = classOf(code);
    ASSERT_FALSE(name.isEmpty()) << code.toStdString();
    const QString expected =
        u"<div data-title=\"Vorlik代码生成器 QQ8866123\" class=\"%1\" style=\"width:200px; height:100px;float:left; "
        u"\">\r\n"
        " <img src=\"a.jpg\" width=\"200\" height=\"100\">\r\n"
        " </div>\r\n"
        "<div class=\"J_TWidget\" data-widget-type=\"Popup\" "
        "data-widget-config=\"{'trigger':'.%1','align':{'node':'.%1',"
        "'points':['tc','bc'],'offset':[0,-10]}}\" style=\"display:none;\"> X </div>\r\n"_qs.arg(name);
    EXPECT_EQ(code, expected);
    EXPECT_EQ(control(u"弹出层宽度编辑框")->text(), u"200"_qs); // fields stay as typed
}

TEST_F(PopupLayerTest, PositionsOffsetsAndContentWords) {
    fill(u"200"_qs, u"100"_qs, u"a.jpg"_qs, u"<b class=\"弹出层CLASS\">图片宽度 X轴</b>"_qs);
    struct Case {
        const char16_t* item;
        const char* x;
        const char* y;
        const char* config;
    };
    const Case cases[] = {
        {u"中间", "0", "0", "'points':['cc','cc'],'offset':[0,0]"},
        {u"上方", "", "", "'points':['tc','bc'],'offset':[0,0]"},           // an empty offset is no shift
        {u"下方", "５", "-2.50", "'points':['bc','tc'],'offset':[5,-2.5]"}, // full-width digits count
        {u"左方", " -10 ", "+3", "'points':['cl','cr'],'offset':[-10,3]"},
        {u"右方", "-0", ".5", "'points':['cr','cl'],'offset':[0,0.5]"},
    };
    for (const Case& c : cases) {
        control<QComboBox>(u"弹出方位组合框")->setCurrentText(QString::fromUtf16(c.item));
        setText(u"弹出X轴编辑框", QString::fromUtf8(c.x));
        setText(u"弹出Y轴编辑框", QString::fromUtf8(c.y));
        const QString code = generated();
        EXPECT_TRUE(code.contains(QString::fromUtf8(c.config))) << code.toStdString();
        // The content comes out as typed: neither the class word nor the size and offset words in it change.
        EXPECT_TRUE(code.contains(u"<b class=\"弹出层CLASS\">图片宽度 X轴</b>"_qs)) << code.toStdString();
    }
}

TEST_F(PopupLayerTest, EachGenerationDrawsANewClass) {
    fill(u"200"_qs, u"100"_qs, u"a.jpg"_qs, u"X"_qs);
    // Same clock tick for both clicks: the names must still differ.
    const QString first = classOf(generated());
    const QString second = classOf(generated());
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
}

TEST_F(PopupLayerTest, OffsetLabelsFollowTheBoxesAndClearEmptiesThem) {
    struct Case {
        const char* typed;
        const char16_t* x;
        const char16_t* y;
    };
    const Case cases[] = {
        {"-10", u"左偏移10PX", u"上偏移10PX"},
        {"25", u"右偏移25PX", u"下偏移25PX"},
        {"-10.5", u"左偏移10.5PX", u"上偏移10.5PX"},
        {"0.5", u"", u""},
        {"-0.9", u"", u""},
        {"0", u"", u""},
        {"abc", u"", u""},
    };
    for (const Case& c : cases) {
        setText(u"弹出X轴编辑框", QString::fromUtf8(c.typed));
        setText(u"弹出Y轴编辑框", QString::fromUtf8(c.typed));
        EXPECT_EQ(control<QLabel>(u"左右偏移标签")->text(), QString::fromUtf16(c.x)) << c.typed;
        EXPECT_EQ(control<QLabel>(u"上下偏移标签")->text(), QString::fromUtf16(c.y)) << c.typed;
    }

    fill(u"200"_qs, u"100"_qs, u"a.jpg"_qs, u"X"_qs);
    setText(u"弹出X轴编辑框", u"-3"_qs);
    setText(u"弹出Y轴编辑框", u"0"_qs);
    control<QComboBox>(u"弹出方位组合框")->setCurrentText(u"左方"_qs);
    click(u"清空弹出层按钮2");
    for (const char16_t* box : {u"弹出层宽度编辑框", u"弹出层高度编辑框", u"触点图片编辑框1"})
        EXPECT_TRUE(control(box)->text().isEmpty());
    EXPECT_TRUE(control<QPlainTextEdit>(u"弹出层内容编辑框1")->toPlainText().isEmpty());
    EXPECT_EQ(control(u"弹出X轴编辑框")->text(), u"0"_qs);
    EXPECT_TRUE(control<QLabel>(u"左右偏移标签")->text().isEmpty());
    EXPECT_TRUE(control<QLabel>(u"上下偏移标签")->text().isEmpty());
    EXPECT_EQ(control<QComboBox>(u"弹出方位组合框")->currentText(), u"左方"_qs);
    EXPECT_TRUE(focused(u"弹出层宽度编辑框"));
}

TEST_F(PopupLayerTest, WindowAsDesigned) {
    EXPECT_EQ(window->windowTitle(), u"天猫淘宝弹出层代码（不支持详情页）"_qs);
    EXPECT_EQ(window->size(), QSize(432, 472));
    EXPECT_TRUE(focused(u"弹出层宽度编辑框"));
    EXPECT_EQ(control<QPlainTextEdit>(u"弹出层内容编辑框1")->size(), QSize(357, 132));
    EXPECT_EQ(control<QComboBox>(u"弹出方位组合框")->currentText(), u"中间"_qs);
}

} // namespace
