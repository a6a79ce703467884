/*
 * Checks the chat link generator: the encoding of the account name by a direct call, the rest
 * through the window. expectedCode builds the whole markup from an encoded account and a style
 * digit, and the window tests compare it with the clipboard after a click.
 */
#include "common/FakeServices.h"
#include "common/WindowFixture.h"
#include "generators/widgets/WangwangChatWindow.h"
#include "vorlik/BuildConfig.h"

#include <QRadioButton>

using namespace vorlik;

namespace {

class WangwangChatTest : public vorlik::testing::WindowFixture<widgets::WangwangChatWindow> {
protected:
    void SetUp() override { open(services); }
};

// The account and the style each appear twice, in the link (touid, status) and in the picture
// address (uid, s), so a generator that fills only one of the two places fails the comparison.
QString expectedCode(const QString& encoded, char style) {
    const QString s = QString(QChar::fromLatin1(style));
    return QString::fromUtf8(config::kChatPageHost).prepend(u"<a target=\"_blank\" href=\""_qs) +
           u"/webww/ww.php?ver=3&touid="_qs + encoded + u"&siteid=cntaobao&status="_qs + s +
           u"&charset=utf-8\">\r\n<img border=\"0\" src=\""_qs + QString::fromUtf8(config::kChatService) +
           u"/realonline.aw?v=2&uid="_qs + encoded + u"&site=cntaobao&s="_qs + s +
           u"&charset=utf-8\" alt=\"点击这里给我发消息\" /></a>"_qs;
}

TEST_F(WangwangChatTest, WindowOpensOnTheAccountWithStyleOne) {
    EXPECT_EQ(window->windowTitle(), u"旺旺代码生成"_qs);
    EXPECT_TRUE(focused(u"阿里旺旺账号编辑框1"));
    EXPECT_TRUE(control<QRadioButton>(u"在线旺旺风格单选框1")->isChecked());
    EXPECT_FALSE(control<QRadioButton>(u"在线旺旺风格单选框2")->isChecked());
}

TEST_F(WangwangChatTest, EmptyAccountIsAskedFor) {
    // The focus is moved away first, so finding it on the account afterwards proves that the
    // refusal put it there.
    control<QRadioButton>(u"在线旺旺风格单选框2")->setFocus();
    click(u"生成在线旺旺按钮1");
    EXPECT_EQ(messages.texts(), QStringList{u"请输入阿里旺旺账号"_qs});
    EXPECT_TRUE(focused(u"阿里旺旺账号编辑框1"));
    EXPECT_EQ(clipboard(), kBefore);
}

TEST(WangwangChatEncoding, EveryUtf8ByteAsTwoHexDigits) {
    // Letters and digits are encoded too, unlike in usual percent-encoding: "a" is byte 0x61 and
    // becomes %61. 青 is three bytes in UTF-8 and becomes %E9%9D%92.
    const struct {
        QString account;
        QString encoded;
    } cases[] = {
        {u"ab1"_qs, u"%61%62%31"_qs},
        {u"青禾"_qs, u"%E9%9D%92%E7%A6%BE"_qs},
        {u"a\tb"_qs, u"%61%09%62"_qs}, // a byte below 0x10 keeps its leading zero
        {u"a b"_qs, u"%61%20%62"_qs},
        {u"Vorlik青禾:美工"_qs, u"%56%6F%72%6C%69%6B%E9%9D%92%E7%A6%BE%3A%E7%BE%8E%E5%B7%A5"_qs},
        {u"镕"_qs, u"%E9%95%95"_qs}, // in GBK but not in GB2312: encoded, not lost
        {u"%"_qs, u"%25"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(widgets::WangwangChat::encodeAccount(c.account), c.encoded) << c.account.toStdString();
}

TEST_F(WangwangChatTest, StyleSwitchesBothStatusFields) {
    setText(u"阿里旺旺账号编辑框1", u"ab1"_qs);
    click(u"生成在线旺旺按钮1");
    EXPECT_EQ(messages.texts(), QStringList{u"生成旺旺代码并复制成功！"_qs});
    EXPECT_EQ(clipboard(), expectedCode(u"%61%62%31"_qs, '1'));

    QTest::mouseClick(control<QRadioButton>(u"在线旺旺风格单选框2"), Qt::LeftButton);
    // Choosing a style hands the focus back to the account field.
    EXPECT_TRUE(focused(u"阿里旺旺账号编辑框1"));
    click(u"生成在线旺旺按钮1");
    EXPECT_EQ(clipboard(), expectedCode(u"%61%62%31"_qs, '2'));

    // The template is whole again for the next generation.
    setText(u"阿里旺旺账号编辑框1", u"Vorlik青禾:美工"_qs);
    // Style two is still chosen from the step before, so style one has to be clicked again.
    QTest::mouseClick(control<QRadioButton>(u"在线旺旺风格单选框1"), Qt::LeftButton);
    click(u"生成在线旺旺按钮1");
    EXPECT_EQ(clipboard(), expectedCode(u"%56%6F%72%6C%69%6B%E9%9D%92%E7%A6%BE%3A%E7%BE%8E%E5%B7%A5"_qs, '1'));
}

} // namespace
