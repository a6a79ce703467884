#include "ui/Behaviours.h"
#include "common/TestDoubles.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace vorlik;

namespace {

struct Form {
    QWidget window;
    QPlainTextEdit* box = new QPlainTextEdit(&window);
    QLabel* hint = new QLabel(u"请输入代码内容"_qs, &window);
    QLineEdit* other = new QLineEdit(&window);
    QLineEdit* picture = new QLineEdit(&window);

    Form() {
        box->setGeometry(0, 0, 200, 100);
        hint->setGeometry(4, 4, 90, 18);
        other->setGeometry(0, 120, 100, 20);
        picture->setGeometry(0, 150, 100, 20);
        window.resize(220, 200);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST(Behaviours, HintLabelHidesOnClickAndReturnsWhenEmptyBoxLosesFocus) {
    Form f;
    behaviour::hintLabel(f.hint, f.box);
    QTest::mouseClick(f.hint, Qt::LeftButton);
    EXPECT_FALSE(f.hint->isVisible());
    EXPECT_TRUE(f.box->hasFocus());

    f.other->setFocus();
    EXPECT_TRUE(f.hint->isVisible()); // empty box lost the focus

    QTest::mouseClick(f.hint, Qt::LeftButton);
    QTest::keyClicks(f.box, u"<p>"_qs);
    f.other->setFocus();
    EXPECT_FALSE(f.hint->isVisible()); // not empty: stays hidden
}

TEST(Behaviours, HintLabelShowsOnlyWhileTheBoxIsEmptyAndUnfocused) {
    Form f;
    behaviour::hintLabel(f.hint, f.box);
    // Clicking into the box beside the hint: the hint must not lie over what is typed next.
    QTest::mouseClick(f.box->viewport(), Qt::LeftButton, {}, QPoint(150, 60));
    ASSERT_TRUE(f.box->hasFocus());
    EXPECT_FALSE(f.hint->isVisible());
    QTest::keyClicks(f.box, u"<p>"_qs);
    EXPECT_FALSE(f.hint->isVisible());

    f.other->setFocus();
    EXPECT_FALSE(f.hint->isVisible()); // holds text
    f.box->clear();                    // emptied from outside while unfocused
    EXPECT_TRUE(f.hint->isVisible());
    f.box->setPlainText(u"x"_qs);
    EXPECT_FALSE(f.hint->isVisible());

    QPlainTextEdit filled(u"preset"_qs, &f.window);
    QLabel hint(u"hint"_qs, &f.window);
    hint.show();
    behaviour::hintLabel(&hint, &filled);
    EXPECT_FALSE(hint.isVisible()); // a box that starts with text starts without its hint
}

TEST(Behaviours, DoubleClickClearsAndHintsSo) {
    Form f;
    behaviour::doubleClickClears(f.box);
    f.box->setPlainText(u"abc"_qs);
    f.other->setFocus();
    EXPECT_EQ(f.box->toolTip(), u"双击清空！"_qs);
    QTest::mouseDClick(f.box->viewport(), Qt::LeftButton);
    EXPECT_TRUE(f.box->toPlainText().isEmpty());
    EXPECT_TRUE(f.box->hasFocus());
}

TEST(Behaviours, SelectAllOnClick) {
    Form f;
    behaviour::selectAllOnClick(f.other);
    f.other->setText(u"http://x"_qs);
    QTest::mouseClick(f.other, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.other->selectedText() == u"http://x"_qs; }, 30000))
        << f.other->selectedText().toStdString();
}

TEST(Behaviours, ImageAddressGuardRefusesCode) {
    Form f;
    platform::MessageRecorder messages;
    behaviour::imageAddressGuard(f.picture);
    f.picture->setText(u"http://img/a.jpg"_qs);
    EXPECT_TRUE(messages.messages.isEmpty());
    f.other->setFocus();
    f.picture->setText(u"<img src=a.jpg>"_qs);
    EXPECT_EQ(messages.texts(), QStringList{u"亲，请输入图片地址哦！不是图片代码！"_qs});
    EXPECT_EQ(messages.messages[0].caption, u"信息："_qs);
    EXPECT_TRUE(f.picture->text().isEmpty());
    EXPECT_TRUE(f.picture->hasFocus());
}

TEST(Behaviours, LinksOpenTheirAddress) {
    Form f;
    platform::BrowserRecorder browser;
    behaviour::flashingLink(f.hint, u"http://help.example/thread"_qs);
    const QString before = f.hint->styleSheet();
    // The colours change on the window's timer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.hint->styleSheet() != before; }, 30000));
    QTest::mouseClick(f.hint, Qt::LeftButton);
    EXPECT_EQ(browser.opened, QStringList{u"http://help.example/thread"_qs});
}

} // namespace
