#include "generators/widgets/ActivityModule.h"
#include "common/WindowFixture.h"
#include "generators/widgets/ActivityModuleWindow.h"

#include <QLabel>
#include <QRadioButton>

using namespace vorlik;

namespace {

const QString kDone = u"生成模板代码并复制成功！快CTRL+V到店铺看看效果吧！"_qs;

// A form with every item filled: picture "p<N>", address "a<N>", title "t<N>", prices 399.00 / 99.00.
FormState filledForm(bool tmall = false) {
    FormState form;
    form.setChecked(u"淘宝950单选框"_qs, !tmall);
    form.setChecked(u"天猫990单选框"_qs, tmall);
    for (int n = 1; n <= 4; ++n) {
        const QString i = QString::number(n);
        form.setText(u"市场价编辑框"_qs + i, u"市场价"_qs);
        form.setText(u"市场价格编辑框"_qs + i, u"399.00"_qs);
        form.setText(u"狂欢价编辑框"_qs + i, u"狂欢价"_qs);
        form.setText(u"狂欢价格编辑框"_qs + i, u"99.00"_qs);
        form.setText(u"宝贝图片编辑框"_qs + i, u"p"_qs + i);
        form.setText(u"宝贝地址编辑框"_qs + i, u"a"_qs + i);
        form.setText(u"宝贝标题编辑框"_qs + i, u"t"_qs + i);
    }
    return form;
}

QStringList lines(const QString& code) {
    return code.split(u"\r\n"_qs);
}

TEST(ActivityModule, RowOfFourAtTheLayoutsWidths) {
    for (const bool tmall : {false, true}) {
        const Outcome outcome = widgets::ActivityModule().generate(filledForm(tmall));
        ASSERT_FALSE(outcome.refused());
        EXPECT_EQ(outcome.messages.first().text, kDone);
        const QString code = *outcome.clipboard;
        const QStringList l = lines(code);
        ASSERT_EQ(l.size(), 62) << "61 lines, each ending in CR LF";
        EXPECT_TRUE(l.last().isEmpty());
        // 4 items and 3 gaps of 10 fill the row: 4 x 230 + 30 = 950, 4 x 240 + 30 = 990.
        const QString item = tmall ? u"240px"_qs : u"230px"_qs;
        const QString row = tmall ? u"990px"_qs : u"950px"_qs;
        EXPECT_EQ(l[0], u"<div style=\"width:"_qs + row + u";height:auto;font-size:12px;padding-top:10px;\">"_qs);
        EXPECT_EQ(code.count(item), 36);
        EXPECT_EQ(code.count(tmall ? u"230px"_qs : u"240px"_qs), 0);
        EXPECT_EQ(code.count(u"margin-left:10px;"_qs), 3);
        for (int n = 1; n <= 4; ++n) {
            const QString i = QString::number(n);
            EXPECT_EQ(code.count(u"href=\"a"_qs + i + u'"'), 3) << n; // picture, cart and buy-now links
            EXPECT_EQ(code.count(u"<img src=\"p"_qs + i + u'"'), 1) << n;
            EXPECT_EQ(code.count(u">t"_qs + i + u"</div>"_qs), 1) << n;
        }
        EXPECT_EQ(code.count(u" 市场价：<span style=\"font-family:微软雅黑;\">￥399.00</span>"_qs), 4);
        // Items 1 and 4 keep a blank before the closing tag; item 2's market line is one line.
        EXPECT_EQ(code.count(u"> 12.12狂欢价：99.00 </div>"_qs), 2);
        EXPECT_EQ(code.count(u"> 12.12狂欢价：99.00</div>"_qs), 2);
        EXPECT_EQ(code.count(u"￥399.00</span></div>"_qs), 1);
        EXPECT_EQ(l[60], u"</div>"_qs);
        EXPECT_FALSE(code.contains(u"宝贝"_qs)) << "no placeholder left";
    }
}

TEST(ActivityModule, EmptyCaptionDropsItsWordAndValuesGoInAsTyped) {
    FormState form = filledForm();
    form.setText(u"狂欢价编辑框2"_qs, QString());
    form.setText(u"宝贝标题编辑框3"_qs, u"   "_qs);
    const QString code = *widgets::ActivityModule().generate(form).clipboard;
    EXPECT_TRUE(code.contains(u"> 12.12：99.00</div>"_qs));
    EXPECT_TRUE(code.contains(u"text-align:center;\">   </div>"_qs));
}

TEST(ActivityModule, PlaceholderWordsInsideTypedValuesStayWords) {
    FormState form = filledForm();
    form.setText(u"宝贝标题编辑框1"_qs, u"见宝贝标题2"_qs);
    const QString code = *widgets::ActivityModule().generate(form).clipboard;
    EXPECT_TRUE(code.contains(u">见宝贝标题2</div>"_qs)) << code.toStdString();
}

TEST(ActivityModule, ChecksRunItemByItemFieldByField) {
    const struct {
        QStringList emptied;
        QString message, focus;
    } cases[] = {
        {{u"宝贝标题编辑框3"_qs, u"宝贝图片编辑框1"_qs}, u"请输入宝贝1图片"_qs, u"宝贝图片编辑框1"_qs},
        {{u"市场价格编辑框1"_qs}, u"请输入宝贝1市场价"_qs, u"市场价格编辑框1"_qs},
        {{u"狂欢价格编辑框2"_qs, u"宝贝地址编辑框2"_qs}, u"请输入宝贝2狂欢价"_qs, u"狂欢价格编辑框2"_qs},
        {{u"宝贝地址编辑框3"_qs}, u"请输入宝贝3地址"_qs, u"宝贝地址编辑框3"_qs},
        {{u"宝贝标题编辑框4"_qs}, u"请输入宝贝4标题"_qs, u"宝贝标题编辑框4"_qs},
        {{u"市场价编辑框1"_qs, u"狂欢价编辑框4"_qs}, {}, {}}, // captions may be empty
    };
    for (const auto& c : cases) {
        FormState form = filledForm();
        for (const QString& field : c.emptied)
            form.setText(field, QString());
        const Outcome outcome = widgets::ActivityModule().generate(form);
        if (c.message.isEmpty()) {
            EXPECT_FALSE(outcome.refused());
            continue;
        }
        ASSERT_TRUE(outcome.refused()) << c.message.toStdString();
        EXPECT_EQ(outcome.messages.first().text, c.message);
        EXPECT_EQ(outcome.focus, c.focus);
    }
}

using ActivityModuleWindowTest = vorlik::testing::WindowFixture<widgets::ActivityModuleWindow>;

TEST_F(ActivityModuleWindowTest, LayoutSwitchShowsItsPictureAndCaptionsAndKeepsFields) {
    open();
    auto* picture950 = control<QLabel>(u"淘宝950图片框"_qs);
    auto* picture990 = control<QLabel>(u"天猫990图片框"_qs);
    EXPECT_TRUE(picture950->isVisible());
    EXPECT_FALSE(picture990->isVisible());
    setText(u"宝贝标题编辑框2"_qs, u"新款"_qs);
    control<QRadioButton>(u"天猫990单选框"_qs)->click();
    EXPECT_FALSE(picture950->isVisible());
    EXPECT_TRUE(picture990->isVisible());
    for (const QString& caption : {u"透明标签1"_qs, u"透明标签10"_qs, u"透明标签15"_qs, u"透明标签20"_qs})
        EXPECT_EQ(control<QLabel>(caption)->text(), u"宝贝图片(240*240)"_qs);
    EXPECT_EQ(text(u"宝贝标题编辑框2"_qs), u"新款"_qs);

    click(u"点击生成模块按钮1"_qs);
    EXPECT_EQ(messages.texts(), QStringList{kDone});
    EXPECT_TRUE(clipboard().startsWith(u"<div style=\"width:990px;"_qs));
    EXPECT_TRUE(clipboard().contains(u">新款</div>"_qs));

    control<QRadioButton>(u"淘宝950单选框"_qs)->click();
    EXPECT_EQ(control<QLabel>(u"透明标签20"_qs)->text(), u"宝贝图片(230*230)"_qs);
    click(u"点击生成模块按钮1"_qs);
    EXPECT_TRUE(clipboard().startsWith(u"<div style=\"width:950px;"_qs));
}

TEST_F(ActivityModuleWindowTest, DefaultsGenerateAndClearEmptiesTheItemFieldsOnly) {
    open();
    click(u"点击生成模块按钮1"_qs);
    EXPECT_EQ(messages.texts(), QStringList{kDone});
    EXPECT_EQ(clipboard().count(u"秋冬韩版圆领长袖加厚打底套头针织衫毛衣"_qs), 4);
    EXPECT_EQ(clipboard().count(u"/item.htm?spm&id="_qs), 12);

    click(u"清空全部内容模块按钮2"_qs);
    EXPECT_TRUE(focused(u"市场价格编辑框1"_qs));
    for (int n = 1; n <= 4; ++n) {
        const QString i = QString::number(n);
        for (const QString& box : {u"市场价格编辑框"_qs, u"狂欢价格编辑框"_qs, u"宝贝图片编辑框"_qs,
                                   u"宝贝地址编辑框"_qs, u"宝贝标题编辑框"_qs})
            EXPECT_TRUE(text(box + i).isEmpty()) << QString(box + i).toStdString();
        EXPECT_EQ(text(u"市场价编辑框"_qs + i), u"市场价"_qs);
        EXPECT_EQ(text(u"狂欢价编辑框"_qs + i), u"狂欢价"_qs);
    }
    messages.messages.clear();
    QGuiApplication::clipboard()->setText(kBefore);
    click(u"点击生成模块按钮1"_qs);
    EXPECT_EQ(messages.texts(), QStringList{u"请输入宝贝1市场价"_qs});
    EXPECT_EQ(clipboard(), kBefore);
}

} // namespace
