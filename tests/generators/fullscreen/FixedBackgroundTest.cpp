#include "common/FakeServices.h"
#include "common/TestDoubles.h"
#include "generators/fullscreen/FixedBackgroundWindow.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vorlik;

namespace {

class FixedBackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = new fullscreen::FixedBackgroundWindow(services);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QGuiApplication::clipboard()->setText(u"before"_qs);
    }
    void TearDown() override { delete window; }

    QLineEdit* address() { return window->findChild<QLineEdit*>(u"固定背景图片编辑框1"_qs); }
    void click(const QString& name) { QTest::mouseClick(window->findChild<QPushButton*>(name), Qt::LeftButton); }
    void generate() { click(u"生成固定背景代码按钮1"_qs); }
    QString clipboard() const { return QGuiApplication::clipboard()->text(); }

    fakes::FakeServices services;
    platform::MessageRecorder messages;
    fullscreen::FixedBackgroundWindow* window = nullptr;
};

TEST_F(FixedBackgroundTest, WindowAsDesigned) {
    EXPECT_EQ(window->windowTitle(), u"生成天猫淘宝固定背景代码"_qs);
    EXPECT_EQ(window->size(), QSize(455, 126)); // inside fitted to the controls
    EXPECT_TRUE(address()->hasFocus());
}

TEST_F(FixedBackgroundTest, EmptyAddressIsRefusedThenTheAddressGoesInUnchecked) {
    generate();
    EXPECT_EQ(messages.texts(), QStringList{u"请输入背景图片地址"_qs});
    EXPECT_TRUE(address()->hasFocus());
    EXPECT_EQ(clipboard(), u"before"_qs);

    messages.messages.clear();
    // A ")" ends url() early; the tool does not second-guess the address.
    address()->setText(u"http://img/bg(1).jpg"_qs);
    generate();
    EXPECT_EQ(clipboard(), u"body{background:url(http://img/bg(1).jpg) no-repeat center fixed;}"_qs);
    EXPECT_EQ(messages.texts(), QStringList{u"生成并复制成功！快把代码CTRL+V粘贴到(导航-显示设置)里面吧！"_qs});

    address()->setText(u"b.jpg"_qs);
    generate();
    EXPECT_EQ(clipboard(), u"body{background:url(b.jpg) no-repeat center fixed;}"_qs);
}

TEST_F(FixedBackgroundTest, ClearEmptiesTheAddressAndFocusesIt) {
    address()->setText(u"http://img/bg.jpg"_qs);
    window->findChild<QPushButton*>(u"生成固定背景代码按钮1"_qs)->setFocus();
    click(u"生成固定背景清空代码按钮2"_qs);
    EXPECT_TRUE(address()->text().isEmpty());
    EXPECT_TRUE(address()->hasFocus());
}

} // namespace
