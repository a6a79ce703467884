#include "EffectsFixture.h"
#include "generators/effects/SwitchLightsWindow.h"

#include <QLabel>
#include <QRegularExpression>

using namespace vorlik;

namespace {

const char16_t* const kButton = u"点击生成开头灯按钮1";
// Every word once, so that each replacement shows.
const QString kWords = u"[开灯颜色|透明度|图片地址1|链接地址1|图片地址6|链接地址6|弹出CLASS1|弹出CLASS6|_blank]"_qs;
const QString kTwoLines = u"生成并复制成功！\r\n注意：天猫店铺要发布后，开关灯才有效果哦！"_qs;

class SwitchLightsTest : public vorlik::testing::RemoteToolFixture<effects::SwitchLightsWindow> {
protected:
    void SetUp() override {
        for (const auto& layout : effects::SwitchLights::layouts())
            services.remoteTexts.insert(layout.path, layout.path + kWords);
        open(services);
    }
    void fillAll() {
        for (int i = 1; i <= 6; ++i) {
            setText(u"开关图片地址编辑框%1"_qs.arg(i), u"p%1.jpg"_qs.arg(i));
            setText(u"开关链接地址编辑框%1"_qs.arg(i), u"l%1"_qs.arg(i));
        }
    }
    static QStringList names(const QString& code) {
        static const QRegularExpression name(QStringLiteral("vorlik_guandeng_[a-z][A-Z][a-z][0-9]{3}"));
        QStringList found;
        for (const auto& m : name.globalMatch(code))
            found.append(m.captured());
        return found;
    }
};

TEST_F(SwitchLightsTest, ChecksInOrderWithTheirFocus) {
    struct Case {
        const char16_t* empty[3];
        const char* message;
        const char16_t* focus;
    };
    const Case cases[] = {
        {{u"开关颜色编辑框", u"开关颜色透明度编辑框", u"开关图片地址编辑框1"}, "请输入关灯颜色", u"开关颜色编辑框"},
        {{u"开关颜色透明度编辑框", u"开关链接地址编辑框1"}, "请输入透明度数值", u"开关颜色透明度编辑框"},
        {{u"开关链接地址编辑框1", u"开关图片地址编辑框2"}, "请输入链接地址1", u"开关链接地址编辑框1"},
        {{u"开关图片地址编辑框6", u"开关链接地址编辑框6"}, "请输入图片地址6", u"开关图片地址编辑框6"},
        {{u"开关链接地址编辑框6"}, "请输入链接地址6", u"开关链接地址编辑框6"},
    };
    for (const Case& c : cases) {
        setText(u"开关颜色编辑框", u"#000000"_qs);
        setText(u"开关颜色透明度编辑框", u"0.3"_qs);
        fillAll();
        for (const char16_t* box : c.empty)
            if (box)
                setText(box, QString());
        clickRefused(kButton);
        ASSERT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.message;
        EXPECT_TRUE(focused(c.focus)) << c.message;
        EXPECT_EQ(clipboard(), kBefore);
    }
    EXPECT_TRUE(services.requested().isEmpty());
}

TEST_F(SwitchLightsTest, LayoutChoosesTemplateLabelAndMessage) {
    struct Case {
        const char16_t* radio;
        const char* path;
        const char* note;
        bool twoLines;
    };
    const Case cases[] = {
        {u"天猫店铺790单选框", "/ruanjian/1.9/tm_kaiguandeng790.txt", "说明：图片尺寸为260x200", true},
        {u"淘宝店铺950单选框", "/ruanjian/1.9/tb_kaiguandeng950.txt", "说明：图片尺寸为310x245", false},
        {u"天猫店铺990单选框", "/ruanjian/1.9/tm_kaiguandeng990.txt", "说明：图片尺寸为326x250", true},
    };
    fillAll();
    for (const Case& c : cases) {
        choose(c.radio);
        EXPECT_EQ(control<QLabel>(u"图片尺寸标签")->text(), QString::fromUtf8(c.note));
        EXPECT_EQ(control(u"开关图片地址编辑框1")->text(), u"p1.jpg"_qs); // fields keep their texts
        generateAndWait(kButton);
        EXPECT_EQ(services.requested().last(), QString::fromUtf8(c.path));
        ASSERT_EQ(messages.texts(), QStringList{c.twoLines ? kTwoLines : u"生成并复制成功！"_qs});
        EXPECT_TRUE(clipboard().startsWith(QString::fromUtf8(c.path))) << clipboard().toStdString();
    }
}

TEST_F(SwitchLightsTest, AddressesComeOutAsTyped) {
    fillAll();
    // Class and target words inside an address stay as typed: they are replaced in the template only.
    setText(u"开关链接地址编辑框6", u"x弹出CLASS1_blank"_qs);
    setText(u"开关颜色编辑框", u"#123456"_qs);
    setText(u"开关颜色透明度编辑框", u"0.5"_qs);
    generateAndWait(kButton);
    const QString newWindow = clipboard();
    const QStringList drawn = names(newWindow);
    ASSERT_EQ(drawn.size(), 2) << newWindow.toStdString();
    EXPECT_EQ(newWindow,
              u"/ruanjian/1.9/tm_kaiguandeng990.txt[#123456|0.5|p1.jpg|l1|p6.jpg|x弹出CLASS1_blank|%1|%2|_blank]"_qs.arg(
                  drawn[0], drawn[1]));

    choose(u"本窗口单选框");
    generateAndWait(kButton);
    const QString sameWindow = clipboard();
    EXPECT_EQ(sameWindow.count(u"_blank"_qs), 1); // the address's own
    EXPECT_EQ(sameWindow.count(u"_self"_qs), 1);
    EXPECT_NE(names(sameWindow).first(), drawn.first()); // a new name at each click, even within one tick
}

TEST_F(SwitchLightsTest, SixIndependentNames) {
    services.remoteTexts.insert(u"/ruanjian/1.9/tm_kaiguandeng990.txt"_qs,
                                u"弹出CLASS1 弹出CLASS2 弹出CLASS3 弹出CLASS4 弹出CLASS5 弹出CLASS6"_qs);
    fillAll();
    generateAndWait(kButton);
    const QStringList drawn = names(clipboard());
    ASSERT_EQ(drawn.size(), 6);
    EXPECT_GT(QSet<QString>(drawn.begin(), drawn.end()).size(), 1);
}

} // namespace
