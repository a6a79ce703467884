#include "common/FakeServices.h"
#include "common/TestDoubles.h"
#include "generators/fullscreen/ShopSignFullScreenWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vorlik;

namespace {

class ShopSignFullScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = new fullscreen::ShopSignFullScreenWindow(services);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QGuiApplication::clipboard()->setText(u"before"_qs);
    }
    void TearDown() override { delete window; }

    QLineEdit* address() { return window->findChild<QLineEdit*>(u"页头背景图片编辑框1"_qs); }
    QPushButton* button(const QString& name) { return window->findChild<QPushButton*>(name); }
    QPushButton* generateButton() { return button(u"生成店招全屏按钮3"_qs); }
    QString clipboard() const { return QGuiApplication::clipboard()->text(); }

    fakes::FakeServices services;
    platform::MessageRecorder messages;
    fullscreen::ShopSignFullScreenWindow* window = nullptr;
};

TEST_F(ShopSignFullScreenTest, WindowAsDesigned) {
    EXPECT_EQ(window->windowTitle(), u"基础版店招全屏代码生成"_qs);
    EXPECT_EQ(window->size(), QSize(362, 109)); // inside fitted to the controls
    EXPECT_TRUE(address()->hasFocus());
    EXPECT_EQ(generateButton()->geometry(), QRect(181, 56, 96, 44));
}

TEST_F(ShopSignFullScreenTest, EmptyAddressIsRefusedThenTheAddressGoesInAsTyped) {
    QTest::mouseClick(generateButton(), Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList{u"请输入页头图片地址"_qs});
    EXPECT_TRUE(address()->hasFocus());
    EXPECT_EQ(clipboard(), u"before"_qs);

    messages.messages.clear();
    address()->setText(u" http://img/head.jpg "_qs); // blanks are kept
    const QString expected = u"body{background:url( http://img/head.jpg ) center 114px no-repeat transparent;}"_qs;
    for (int round = 0; round < 2; ++round) { // the second run starts from the same template
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(generateButton(), Qt::LeftButton);
        EXPECT_EQ(clipboard(), expected);
    }
    ASSERT_EQ(messages.messages.size(), 2);
    EXPECT_EQ(messages.last(), u"生成并复制成功！快把代码CTRL+V粘贴到(导航-显示设置)里面吧！"_qs);
    EXPECT_EQ(messages.messages.last().caption, u"信息："_qs);
}

TEST_F(ShopSignFullScreenTest, ArrowKeysNudgeTheFocusedGenerateButton) {
    QPushButton* b = generateButton();
    b->setFocus();
    const QPoint start = b->pos();
    struct Step {
        Qt::Key key;
        QPoint moved;
    };
    const Step steps[] = {
        {Qt::Key_Right, {4, 0}}, {Qt::Key_Left, {-4, 0}}, {Qt::Key_Down, {0, 4}}, {Qt::Key_Up, {0, -4}},
    };
    for (const Step& s : steps) {
        const QPoint before = b->pos();
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(b, s.key);
        EXPECT_EQ(b->pos() - before, s.moved) << s.key;
        EXPECT_TRUE(b->hasFocus()) << s.key; // the arrows move the button, not the focus
    }
    EXPECT_EQ(b->pos(), start);
    QTest::keyClick(b, Qt::Key_A);
    EXPECT_EQ(b->pos(), start);
    EXPECT_TRUE(messages.messages.isEmpty()); // no key here generates by accident

    // The move is not kept: a new window has the button in its designed place.
    QTest::keyClick(b, Qt::Key_Right);
    fullscreen::ShopSignFullScreenWindow other(services);
    EXPECT_EQ(other.findChild<QPushButton*>(u"生成店招全屏按钮3"_qs)->pos(), QPoint(181, 56));
}

TEST_F(ShopSignFullScreenTest, ClearEmptiesTheAddressAndFocusesIt) {
    address()->setText(u"http://img/head.jpg"_qs);
    QTest::mouseClick(button(u"清空店招全屏按钮1"_qs), Qt::LeftButton);
    EXPECT_TRUE(address()->text().isEmpty());
    EXPECT_TRUE(address()->hasFocus());
}

} // namespace
