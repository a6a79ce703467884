/*
 * Drives the hot spot window with simulated mouse and key events and checks its areas, messages,
 * clipboard text and undo stack. The fixture registers a picture under an address, shows the
 * window and puts a marker text on the clipboard, so that a refused copy can be told from a
 * finished one. Pictures load while the event loop runs, so tests wait for the loader's state
 * before they rely on the picture's size. Later tests feed the same areas to the command line or
 * straight to the generator and compare the resulting code byte for byte.
 */
#include "cli/Cli.h"
#include "common/FakeServices.h"
#include "common/Pictures.h"
#include "common/TestDoubles.h"
#include "common/Typing.h"
#include "generators/hotspot/HotSpotCanvas.h"
#include "generators/hotspot/HotSpotMapWindow.h"
#include "generators/widgets/WangwangChat.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QTableWidget>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace vorlik;
using hotspot::Area;
using hotspot::HotSpotMap;
using hotspot::HotSpotMapWindow;

namespace {

const QString kPicture = u"https://img.example.com/banner.png"_qs;

using vorlik::testing::type;

// Waits for the condition itself; the bound only ends a real hang.
template <class Condition> bool waitFor(Condition condition) {
    // The event loop keeps running during the wait, which lets a picture load finish. False comes
    // back after 30 seconds, so callers wrap the call in ASSERT_TRUE.
    return QTest::qWaitFor(condition, 30000);
}

// Holds one shown window over fake services, with a 400 x 300 picture ready under kPicture. Mouse
// positions are canvas pixels, which equal picture pixels because the canvas takes the picture's
// real size.
class HotSpotWindow : public ::testing::Test {
protected:
    void SetUp() override {
        services.pages.insert(kPicture, vorlik::testing::pngPicture(400, 300));
        window = std::make_unique<HotSpotMapWindow>(services);
        // The unique_ptr owns the window; if closing also deleted it, it would be destroyed twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        // Focus checks and shortcuts need an active window, so the set-up stops here if it does
        // not become one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The marker has to be set anew for each test, since the clipboard outlives the window.
        QGuiApplication::clipboard()->setText(kBefore);
    }
    // Types the address key by key, which adds to the text already in the box, so the box must be
    // empty first. A failed ASSERT leaves only this helper, not the test that called it.
    void loadPicture(const QString& address = kPicture) {
        QTest::keyClicks(box(u"图片地址"), address);
        ASSERT_TRUE(waitFor([&] { return window->picture().state() == PictureLoader::State::Loaded; }));
    }
    // Finds a child widget by its object name, as a QLineEdit unless another type is asked for. A
    // wrong name or type is reported with the name, and the caller then gets null.
    template <class T = QLineEdit> T* box(const char16_t* name) const {
        T* found = window->findChild<T*>(QString::fromUtf16(name));
        EXPECT_NE(found, nullptr) << QString::fromUtf16(name).toStdString();
        return found;
    }
    QWidget* canvas() const { return window->canvas(); }
    // Presses at the start, moves through the halfway point and releases at the end. What the drag
    // does depends on where the press lands: on a corner handle it resizes, inside an area it
    // moves, elsewhere it draws.
    void drag(QPoint from, QPoint to) const {
        QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas(), (from + to) / 2);
        QTest::mouseMove(canvas(), to);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, to);
    }
    // Keeps only the geometry, so a comparison ignores link, title, target and kind.
    QList<QRect> rects() const {
        QList<QRect> out;
        for (const Area& a : window->areas())
            out.append(QRect(a.x, a.y, a.width, a.height));
        return out;
    }
    void generate() const { QTest::mouseClick(box<QPushButton>(u"生成热区代码按钮"), Qt::LeftButton); }
    static QString clipboard() { return QGuiApplication::clipboard()->text(); }

    static inline const QString kBefore = u"before"_qs;
    // Declared before the window, so it is destroyed after it: members go in reverse order and the
    // window was built on these services.
    fakes::FakeServices services;
    platform::MessageRecorder messages;
    std::unique_ptr<HotSpotMapWindow> window;
};

TEST_F(HotSpotWindow, ShowsThePictureAtItsRealSizeInAScrollingArea) {
    EXPECT_EQ(window->windowTitle(), u"图片热区"_qs);
    services.pages.insert(u"https://img.example.com/detail.png"_qs, vorlik::testing::pngPicture(1920, 5000));
    QTest::keyClicks(box(u"图片地址"), u"img.example.com/missing.png"_qs);
    // No page is registered under this address, so the load has to end in Failed. The address was
    // also typed without a scheme.
    ASSERT_TRUE(waitFor([&] { return window->picture().state() == PictureLoader::State::Failed; }));
    EXPECT_EQ(box<QLabel>(u"图片状态标签")->text(), u"图片载入失败，请检查图片地址"_qs);

    // loadPicture types into the box, so the failed address must go first or the two would run
    // together.
    box(u"图片地址")->clear();
    loadPicture(u"https://img.example.com/detail.png"_qs);
    EXPECT_EQ(box<QLabel>(u"图片状态标签")->text(), u"图片尺寸：1920 × 5000 像素"_qs);
    EXPECT_EQ(canvas()->size(), QSize(1920, 5000));
    auto* scroll = box<QScrollArea>(u"图片滚动区");
    // Both bars having a range shows that the large picture is scrolled, not scaled down to fit.
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
}

TEST_F(HotSpotWindow, DrawMoveResizeKeysAndDeleteStayInsideThePicture) {
    loadPicture();
    drag({10, 20}, {110, 70});
    // The size is the plain difference of the two points: 110 - 10 = 100 wide and 70 - 20 = 50
    // high, with no extra pixel for the end point.
    EXPECT_EQ(rects(), (QList<QRect>{{10, 20, 100, 50}}));
    // A freshly drawn area is selected at once and opens its link in a new window by default.
    EXPECT_EQ(window->selectedArea(), 0);
    EXPECT_EQ(window->areas().first().target, u"_blank"_qs);

    // Drawn past the picture's corner: it stops at the edge.
    drag({350, 250}, {480, 390});
    // The end point (480, 390) is cut to (400, 300), which leaves 400 - 350 = 50 by 300 - 250 =
    // 50.
    EXPECT_EQ(rects().last(), QRect(350, 250, 50, 50));
    // A click without a drag draws nothing and selects what it hits.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, {200, 200});
    EXPECT_EQ(rects().size(), 2);
    EXPECT_EQ(window->selectedArea(), -1);

    drag({50, 40}, {60, 45}); // move the first
    // The press lands inside the area, so it shifts by the drag's distance of (10, 5): from (10,
    // 20) to (20, 25), at the same size.
    EXPECT_EQ(rects().first(), QRect(20, 25, 100, 50));
    drag({60, 45}, {-500, -500}); // thrown out of the top left corner
    // A move stops at 0 on both axes and keeps the size; the area is not cut as a drawn one would
    // be.
    EXPECT_EQ(rects().first(), QRect(0, 0, 100, 50));
    drag({100, 50}, {150, 80}); // the bottom right handle
    EXPECT_EQ(rects().first(), QRect(0, 0, 150, 80));
    drag({150, 80}, {900, 900}); // resized beyond the picture
    // Resizing stops at the picture's size, here the full 400 x 300, while the top left corner
    // stays put.
    EXPECT_EQ(rects().first(), QRect(0, 0, 400, 300));
    // Both areas now end at (400, 300), so the press hits a corner they share. The first area,
    // which the previous drag resized, is the one that follows.
    drag({400, 300}, {150, 80});
    EXPECT_EQ(rects().first(), QRect(0, 0, 150, 80));
    // The number boxes follow changes made with the mouse.
    EXPECT_EQ(box<QSpinBox>(u"热区宽度数值框")->value(), 150);

    canvas()->setFocus();
    // A plain arrow key moves by 1 pixel and one with Shift by 10, so (0, 0) becomes (1, 10).
    QTest::keyClick(canvas(), Qt::Key_Right);
    QTest::keyClick(canvas(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(rects().first(), QRect(1, 10, 150, 80));
    // Thirty steps of 10 would reach x = 301, but the right edge stops the area at 400 - 150 =
    // 250.
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(canvas(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(rects().first(), QRect(250, 10, 150, 80));

    box<QSpinBox>(u"热区Y数值框")->setValue(290); // typed numbers stop at the edge too
    // The lowest possible y is 300 - 80 = 220, so the typed 290 is pulled back to it.
    EXPECT_EQ(rects().first(), QRect(250, 220, 150, 80));

    QTest::keyClick(canvas(), Qt::Key_Delete);
    // Only the selected area goes; the second still has the geometry it was drawn with, untouched
    // by the work on the first.
    EXPECT_EQ(rects(), (QList<QRect>{{350, 250, 50, 50}}));
}

TEST_F(HotSpotWindow, UndoAndRedoEveryChange) {
    loadPicture();
    // Snapshots of the areas, starting with the empty list; one is added after each change, so
    // states[i] is what i changes lead to.
    QList<QList<Area>> states{window->areas()};
    auto record = [&] { states.append(window->areas()); };
    drag({10, 10}, {60, 60});
    record();
    type(box(u"热区链接编辑框"), u"https://a.example/"_qs); // one step for the typed link
    record();
    // Clicks at the left end, on the tick box itself: the middle of a wide check box may lie
    // beyond its label, where a click does not toggle it.
    QTest::mouseClick(box<QCheckBox>(u"新窗口打开选择框"), Qt::LeftButton, {}, {7, 12});
    record();
    // Starts inside the area at (10, 10, 50, 50) and so moves it to (20, 30).
    drag({30, 30}, {40, 50});
    record();
    // The moved area ends at (70, 80), so this press is on free ground and draws a second area.
    // The arrow key and Delete below then act on that one.
    drag({100, 100}, {150, 120});
    record();
    canvas()->setFocus();
    QTest::keyClick(canvas(), Qt::Key_Left);
    record();
    QTest::keyClick(canvas(), Qt::Key_Delete);
    record();
    // The start plus seven changes. The indexes below rely on this count, so a wrong one ends the
    // test.
    ASSERT_EQ(states.size(), 8);
    EXPECT_EQ(states[2].first().link, u"https://a.example/"_qs);
    // Clearing the check box leaves an empty target in place of _blank.
    EXPECT_EQ(states[3].first().target, QString());

    // The window stands at the last state, so the first undo must lead to the one before it,
    // states[6], and the last to the empty list at states[0].
    for (qsizetype i = states.size() - 2; i >= 0; --i) {
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(window->areas(), states[i]) << i;
    }
    // Redo walks the same snapshots forward and ends at the last one again, which the check after
    // this loop builds on.
    for (qsizetype i = 1; i < states.size(); ++i) {
        QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(window->areas(), states[i]) << i;
    }
    // Ctrl+Z in the link box is the window's undo too.
    QTest::keyClick(box(u"热区链接编辑框"), Qt::Key_Z, Qt::ControlModifier);
    // One step back from the last state: the deleted area is there again, and the text in the link
    // box was not what got undone.
    EXPECT_EQ(window->areas(), states[6]);
}

TEST_F(HotSpotWindow, CopiesTheMapAndRefusesAnAreaWithoutLink) {
    loadPicture();
    drag({10, 20}, {110, 70});
    type(box(u"热区链接编辑框"), u"item.taobao.com/item.htm?id=1"_qs);
    type(box(u"热区标题编辑框"), u"新品"_qs);
    // The second area gets no link on purpose, which makes the first attempt fail.
    drag({200, 100}, {300, 200});
    generate();
    // The message counts areas from 1 while selectedArea counts from 0, so the second area here is
    // index 1 below. The refusal selects it and puts the cursor in the link box, ready for the
    // missing text.
    EXPECT_EQ(messages.texts(), QStringList{u"请输入第2个热区的链接地址"_qs});
    EXPECT_EQ(clipboard(), kBefore);
    EXPECT_EQ(window->selectedArea(), 1);
    EXPECT_EQ(QApplication::focusWidget(), box(u"热区链接编辑框"));

    type(box(u"热区链接编辑框"), u"https://shop.example/"_qs);
    // With the check box cleared, the second area's tag must carry no target attribute at all.
    QTest::mouseClick(box<QCheckBox>(u"新窗口打开选择框"), Qt::LeftButton, {}, {7, 12});
    messages.messages.clear();
    generate();
    ASSERT_EQ(messages.texts(), QStringList{u"生成热区代码并复制成功！快CTRL+V粘贴到店铺吧！"_qs});
    const QString code = clipboard();
    // Reads the map's name out of the code, between usemap="# and the next quote, because the test
    // does not fix that name. The expected text then uses it twice, so the picture and the map
    // must agree.
    const QString name = code.section(u"usemap=\"#"_qs, 1).section(u'"', 0, 0);
    // The coords are left, top, right and bottom: (10, 20) with 100 x 50 gives 10,20,110,70. Lines
    // end in CR LF, and the title is written only for the area that has one.
    EXPECT_EQ(code,
              u"<img src=\"https://img.example.com/banner.png\" width=\"400\" height=\"300\" usemap=\"#"_qs + name +
                  u"\" border=\"0\">\r\n<map name=\""_qs + name +
                  u"\">\r\n<area shape=\"rect\" coords=\"10,20,110,70\" href=\"https://item.taobao.com/item.htm?id=1\" "
                  "target=\"_blank\" title=\"新品\" style=\"outline:none;\">\r\n"
                  "<area shape=\"rect\" coords=\"200,100,300,200\" href=\"https://shop.example/\" "
                  "style=\"outline:none;\">\r\n</map>"_qs);

    // Pasted back into a fresh window, the same areas come back and one of them can be moved.
    HotSpotMapWindow again(services);
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    // Setting the text is enough to import; no button is pressed.
    again.findChild<QPlainTextEdit*>(u"导入热区代码编辑框"_qs)->setPlainText(code);
    QList<Area> expected = window->areas();
    // The code holds the completed address, so the import brings back that one and not the shorter
    // text that was typed.
    expected[0].link = u"https://item.taobao.com/item.htm?id=1"_qs;
    EXPECT_EQ(again.areas(), expected);
    EXPECT_EQ(again.findChild<QLineEdit*>(u"图片地址"_qs)->text(), kPicture);
    EXPECT_EQ(again.findChild<QLabel*>(u"导入提示标签"_qs)->text(), u"已导入 2 个热区"_qs);
    // Both imported areas go in a single undo step.
    again.undoStack().undo();
    EXPECT_TRUE(again.areas().isEmpty());
}

TEST_F(HotSpotWindow, ImportNamesSkippedShapes) {
    box<QPlainTextEdit>(u"导入热区代码编辑框")
        ->setPlainText(u"<img src=\"https://img.example.com/banner.png\" usemap=\"#m\"><map name=\"m\">"
                       "<area shape=\"circle\" coords=\"5,5,5\" href=\"https://a.example/\">"
                       "<area shape=\"rect\" coords=\"1,2,3,4\" href=\"https://b.example/\"></map>"_qs);
    // The note gives the skipped area's place in the code, counted from 1, next to the number of
    // areas taken over.
    EXPECT_EQ(box<QLabel>(u"导入提示标签")->text(),
              u"已导入 1 个热区；第1个热区是 circle 形状，只能导入矩形，已跳过"_qs);
    // The corners (1, 2) and (3, 4) become a 2 x 2 area, right minus left and bottom minus top.
    EXPECT_EQ(rects(), (QList<QRect>{{1, 2, 2, 2}}));
}

// What the import says names tags: they show as written, not taken for markup.
TEST_F(HotSpotWindow, ImportNotesShowTagNamesAsWritten) {
    box<QPlainTextEdit>(u"导入热区代码编辑框")->setPlainText(u"<p>没有热区</p>"_qs);
    const QLabel* said = box<QLabel>(u"导入提示标签");
    EXPECT_EQ(said->text(), u"没有找到图片热区代码（<img> 和 <area> 标签）"_qs);
    // Left to itself, a QLabel guesses the format from the text and could treat the <img> in this
    // note as an image.
    EXPECT_EQ(said->textFormat(), Qt::PlainText);
}

// A picture that answers with an error page after another one loaded: the window refuses as the
// command line does, and nothing is copied under the old picture's size.
TEST_F(HotSpotWindow, RefusesWhenTheNamedPictureDidNotLoad) {
    // Code made earlier states the picture's size; the picture is then changed for one that fails.
    box<QPlainTextEdit>(u"导入热区代码编辑框")
        ->setPlainText(u"<img src=\"https://img.example.com/banner.png\" width=\"400\" height=\"300\" usemap=\"#m\">"
                       "<map name=\"m\"><area shape=\"rect\" coords=\"10,20,110,70\" href=\"https://a.example/\"></map>"_qs);
    // The import also fills in the picture's address, which starts the load. The old picture has
    // to be fully there first, or the test would not show that its size is dropped.
    ASSERT_TRUE(waitFor([&] { return window->picture().state() == PictureLoader::State::Loaded; }));
    const QString missing = u"https://img.example.com/gone.png"_qs;
    // The address does answer, but with HTML and status 404, so the failure is a bad answer and
    // not silence.
    services.pages.insert(missing, "<html>404 Not Found</html>");
    services.statuses.insert(missing, 404);
    box(u"图片地址")->setText(missing);
    ASSERT_TRUE(waitFor([&] { return window->picture().state() == PictureLoader::State::Failed; }));
    // The 400 x 300 from the imported code and the first picture must not be used for the new
    // address.
    generate();
    ASSERT_TRUE(waitFor([&] { return !messages.texts().isEmpty(); }));
    EXPECT_EQ(messages.texts(), QStringList{u"图片还没有载入，无法得知图片的尺寸，请检查图片地址"_qs});
    EXPECT_EQ(clipboard(), kBefore);
    // Pressed while the failing picture is still on its way: the same.
    messages.messages.clear();
    box(u"图片地址")->setText(kPicture);
    // Back to a loaded picture, so that the next change of address starts from the same point as
    // before.
    ASSERT_TRUE(waitFor([&] { return window->picture().state() == PictureLoader::State::Loaded; }));
    box(u"图片地址")->setText(missing);
    // Pressed without waiting for the load to end. The refusal may come only after the answer
    // does, hence the wait for a message.
    generate();
    ASSERT_TRUE(waitFor([&] { return !messages.texts().isEmpty(); }));
    EXPECT_EQ(messages.texts(), QStringList{u"图片还没有载入，无法得知图片的尺寸，请检查图片地址"_qs});
    EXPECT_EQ(clipboard(), kBefore);
}

TEST_F(HotSpotWindow, EachImportIsOneUndoStep) {
    // Builds code with one area whose left edge is x; its other three coordinates stay the same.
    auto code = [](int x) {
        return u"<img src=\"https://img.example.com/banner.png\" usemap=\"#m\"><map name=\"m\">"
               "<area shape=\"rect\" coords=\"%1,2,30,40\" href=\"https://b.example/\"></map>"_qs.arg(x);
    };
    auto* import = box<QPlainTextEdit>(u"导入热区代码编辑框");
    import->setPlainText(code(1));
    const QList<Area> first = window->areas();
    import->setPlainText(code(5));
    // The first area now starts at 5, so the second import replaced the earlier area and was not
    // added behind it.
    ASSERT_EQ(window->areas().first().x, 5);
    // The first undo brings back the first import, the second the empty window; the picture
    // address that came with the code takes no extra step.
    window->undoStack().undo();
    EXPECT_EQ(window->areas(), first);
    window->undoStack().undo();
    EXPECT_TRUE(window->areas().isEmpty());
}

// The selected area's kind shows that kind's fields; a change of kind is one undo step, and the code
// carries the kind's link.
TEST_F(HotSpotWindow, KindFieldsFollowTheSelectedArea) {
    loadPicture();
    drag({10, 20}, {110, 70});
    // The area drawn last is the selected one, so the kind chosen next goes to index 1.
    drag({200, 100}, {300, 200});
    QString error;
    ASSERT_TRUE(window->enter(u"热区类型组合框"_qs, u"旺旺"_qs, &error)) << error.toStdString();
    EXPECT_EQ(window->areas()[1].kind, hotspot::Kind::Chat);
    EXPECT_EQ(box<QLabel>(u"热区链接标签")->text(), u"旺旺账号"_qs);
    EXPECT_TRUE(box<QComboBox>(u"旺旺风格组合框")->isVisible());
    // A chat area has its own style box; the new-window check box and the anchor button belong to
    // other kinds and are hidden.
    EXPECT_FALSE(box<QCheckBox>(u"新窗口打开选择框")->isVisible());
    EXPECT_FALSE(box<QPushButton>(u"复制锚点代码按钮")->isVisible());
    type(box(u"热区链接编辑框"), u"小王"_qs);
    ASSERT_TRUE(window->enter(u"旺旺风格组合框"_qs, u"风格二"_qs, &error));
    EXPECT_TRUE(window->areas()[1].secondStyle);

    // The first area is a link: its fields come back when it is selected.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, {50, 40});
    EXPECT_EQ(window->selectedArea(), 0);
    EXPECT_EQ(box<QLabel>(u"热区链接标签")->text(), u"链接地址"_qs);
    EXPECT_FALSE(box<QComboBox>(u"旺旺风格组合框")->isVisible());
    EXPECT_TRUE(box<QCheckBox>(u"新窗口打开选择框")->isVisible());
    // The first area needs a link too, since generating is refused as long as one is missing.
    type(box(u"热区链接编辑框"), u"https://a.example/"_qs);
    generate();
    ASSERT_EQ(messages.texts(), QStringList{u"生成热区代码并复制成功！快CTRL+V粘贴到店铺吧！"_qs});
    // The expected link comes from the chat tool itself, with true for the second style, so both
    // tools must build the same address.
    EXPECT_TRUE(clipboard().contains(widgets::WangwangChat::chatLink(u"小王"_qs, true).href)) << clipboard().toStdString();
    auto* list = box<QTableWidget>(u"热区列表");
    // Row 1 is the second area, and column 3 shows its kind.
    EXPECT_EQ(list->item(1, 3)->text(), u"旺旺"_qs);

    // An anchor: its code is offered to copy.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, {250, 150});
    ASSERT_TRUE(window->enter(u"热区类型组合框"_qs, u"锚点"_qs, &error));
    EXPECT_EQ(box<QLabel>(u"热区链接标签")->text(), u"锚点名称"_qs);
    ASSERT_TRUE(box<QPushButton>(u"复制锚点代码按钮")->isVisible());
    type(box(u"热区链接编辑框"), u"floor2"_qs);
    messages.messages.clear();
    QTest::mouseClick(box<QPushButton>(u"复制锚点代码按钮"), Qt::LeftButton);
    EXPECT_EQ(clipboard(), u"<a name=\"floor2\"></a>"_qs);

    // Undo goes back through the anchor name and the kind to the chat area.
    window->undoStack().undo();
    // The typed name was one step and the change of kind another. After both, the chat account
    // entered before is back as well.
    window->undoStack().undo();
    EXPECT_EQ(window->areas()[1].kind, hotspot::Kind::Chat);
    EXPECT_EQ(window->areas()[1].link, u"小王"_qs);
}

// Resizable and maximisable: the picture's part grows with the window.
TEST_F(HotSpotWindow, GrowsWithTheWindow) {
    services.pages.insert(u"https://img.example.com/950.png"_qs, vorlik::testing::pngPicture(950, 500));
    loadPicture(u"https://img.example.com/950.png"_qs);
    // A window of fixed size would have equal limits here.
    EXPECT_LT(window->minimumWidth(), window->maximumWidth());
    window->resize(1500, 900);
    auto* scroll = box<QScrollArea>(u"图片滚动区");
    // The layout follows the resize through events, so the new width is waited for. More than 1000
    // pixels leaves room for the 950 picture plus frame and scroll bar.
    ASSERT_TRUE(waitFor([&] { return scroll->width() > 1000; }));
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0); // a 950 banner no longer scrolls sideways
}

// The command line gives what the window gives, with the picture's size read from the picture, or
// given when the picture cannot be fetched.
TEST_F(HotSpotWindow, CommandLineWithAreasFileGivesTheWindowsBytes) {
    loadPicture();
    drag({10, 20}, {110, 70});
    type(box(u"热区链接编辑框"), u"https://a.example/"_qs);
    // A comma and quotes in the title test the escaping: the CSV below must quote the field and
    // double the inner quotes to give the same title.
    type(box(u"热区标题编辑框"), u"甲, \"乙\""_qs);
    generate();
    const QString fromWindow = clipboard();

    QTemporaryDir dir;
    QFile csv(dir.filePath(u"areas.csv"_qs));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write(u"x,y,width,height,link,target,title\r\n10,20,100,50,https://a.example/,_blank,\"甲, \"\"乙\"\"\"\r\n"_qs
                  .toUtf8());
    csv.close();
    // Adds the arguments to the fixed command and collects both output streams. The buffers are
    // appended to, so they must be cleared between runs.
    auto run = [&](QStringList extra, QByteArray* out, QByteArray* err) {
        return cli::run(QStringList{u"generate"_qs, u"图片热区"_qs} + extra, services,
                        {[out](const QByteArray& b) { *out += b; }, [err](const QByteArray& b) { *err += b; }});
    };
    QByteArray out, err;
    EXPECT_EQ(run({u"图片地址="_qs + kPicture, u"--areas"_qs, csv.fileName()}, &out, &err), cli::kOk)
        << err.toStdString();
    EXPECT_EQ(QString::fromUtf8(out), fromWindow);

    // No page is registered here, so the size cannot be read from the picture and has to come from
    // the width and height arguments.
    const QString offline = u"https://img.example.com/not-here.png"_qs;
    out.clear();
    err.clear();
    EXPECT_EQ(run({u"图片地址="_qs + offline, u"--areas"_qs, csv.fileName(), u"图片宽度=400"_qs, u"图片高度=300"_qs},
                  &out, &err),
              cli::kOk)
        << err.toStdString();
    // Only the picture's address may differ, so the map's name must not depend on it. The copy is
    // needed because replace changes the string in place.
    EXPECT_EQ(QString::fromUtf8(out), QString(fromWindow).replace(kPicture, offline));

    out.clear();
    err.clear();
    // With neither a picture nor a given size, the command refuses, names the field in its error
    // line and writes nothing to the output.
    EXPECT_EQ(run({u"图片地址="_qs + offline, u"--areas"_qs, csv.fileName()}, &out, &err), cli::kRefused);
    EXPECT_EQ(QString::fromUtf8(err), u"vorlik-cli: 图片地址: 图片还没有载入，无法得知图片的尺寸，请检查图片地址\n"_qs);
    EXPECT_TRUE(out.isEmpty());
}

// The kinds through the command line: a header names the kind's columns; --mode and 布局= choose the
// way and the layout; the bytes are the tool's for the same areas.
TEST_F(HotSpotWindow, CommandLineTakesKindsModeAndLayout) {
    QTemporaryDir dir;
    QFile csv(dir.filePath(u"areas.csv"_qs));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // Each row fills only the columns of its own kind and leaves the others empty: a link, a chat
    // account with its style, an item address, an anchor name.
    csv.write(u"x,y,width,height,kind,link,account,style,item,anchor,target\r\n"
              "10,20,100,50,链接,https://a.example/,,,,,_blank\r\n"
              "200,20,100,50,旺旺,,小王,2,,,\r\n"
              "10,100,100,50,加入购物车,,,,https://item.taobao.com/item.htm?id=5,,\r\n"
              "200,100,100,50,锚点,,,,,floor2,\r\n"_qs.toUtf8());
    csv.close();
    QByteArray out, err;
    const int status = cli::run(QStringList{u"generate"_qs, u"图片热区"_qs, u"图片地址="_qs + kPicture, u"--areas"_qs,
                                            csv.fileName(), u"--mode"_qs, u"percent"_qs, u"布局=淘宝950"_qs},
                                services,
                                {[&out](const QByteArray& b) { out += b; }, [&err](const QByteArray& b) { err += b; }});
    ASSERT_EQ(status, cli::kOk) << err.toStdString();
    QFile again(csv.fileName());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The expected code is made by the generator directly, from the same file and with the
    // picture's size given as text; the command line has to read that size from the picture.
    FormState form;
    form.setText(HotSpotMap::kPicture, kPicture);
    form.setText(HotSpotMap::kWidth, u"400"_qs);
    form.setText(HotSpotMap::kHeight, u"300"_qs);
    form.setText(HotSpotMap::kAreas, QString::fromUtf8(again.readAll()));
    form.setText(HotSpotMap::kMode, HotSpotMap::kPercent);
    form.setText(HotSpotMap::kLayout, u"淘宝950"_qs);
    const Outcome expected = HotSpotMap().generate(form, services);
    ASSERT_FALSE(expected.refused());
    EXPECT_EQ(QString::fromUtf8(out), *expected.clipboard);
    // The height follows the width: 300 x 950 / 400 = 712.5, rounded to 713.
    EXPECT_TRUE(out.contains("width=\"950\" height=\"713\"")) << out.toStdString(); // 400 x 300 shown at 950

    out.clear();
    err.clear();
    // An unknown mode is an error in the command itself, so it ends with kUsage and not with
    // kRefused.
    EXPECT_EQ(cli::run(QStringList{u"generate"_qs, u"图片热区"_qs, u"图片地址="_qs + kPicture, u"--areas"_qs,
                                   csv.fileName(), u"--mode"_qs, u"svg"_qs},
                       services, {[&out](const QByteArray& b) { out += b; }, [&err](const QByteArray& b) { err += b; }}),
              cli::kUsage);
    EXPECT_TRUE(err.contains("--mode takes map or percent, got svg")) << err.toStdString();
}

// Code made for the 950 layout from a 1900 px picture states 950: imported, its areas are measured on
// the picture again, whether the picture is there already or comes after, and the same bytes come out.
TEST_F(HotSpotWindow, ImportOfCodeMadeForAnotherWidthMeasuresItOnThePicture) {
    const QString wide = u"https://img.example.com/wide.png"_qs;
    services.pages.insert(wide, vorlik::testing::pngPicture(1900, 300));
    // Measured in pixels of the 1900 px picture. The second area reaches its right edge, 1000 +
    // 900, so a wrong scale would show there.
    const QList<Area> areas = {{100, 40, 200, 100, u"https://a.example/"_qs, {}, {}},
                               {1000, 0, 900, 300, u"https://b.example/"_qs, {}, {}}};
    FormState form;
    form.setText(HotSpotMap::kPicture, wide);
    form.setText(HotSpotMap::kWidth, u"1900"_qs);
    form.setText(HotSpotMap::kHeight, u"300"_qs);
    form.setText(HotSpotMap::kAreas, HotSpotMap::writeAreas(areas));
    form.setText(HotSpotMap::kMode, HotSpotMap::kPercent);
    form.setText(HotSpotMap::kLayout, u"淘宝950"_qs);
    const QString code = *HotSpotMap().generate(form, services).clipboard;
    // Half the width gives half the height: 1900 x 300 becomes 950 x 150. The import therefore has
    // to double what it measures by the stated size.
    ASSERT_TRUE(code.contains(u"width=\"950\" height=\"150\""_qs));
    // First the picture is loaded before the import, then the import itself starts the load and
    // the areas can be settled only once the real size is known.
    for (const bool loadedFirst : {true, false}) {
        HotSpotMapWindow fresh(services);
        fresh.setAttribute(Qt::WA_DeleteOnClose, false);
        fresh.show();
        if (loadedFirst) {
            fresh.findChild<QLineEdit*>(u"图片地址"_qs)->setText(wide);
            ASSERT_TRUE(waitFor([&] { return fresh.picture().state() == PictureLoader::State::Loaded; }));
        }
        fresh.findChild<QPlainTextEdit*>(u"导入热区代码编辑框"_qs)->setPlainText(code);
        ASSERT_TRUE(waitFor([&] { return fresh.picture().state() == PictureLoader::State::Loaded; }));
        EXPECT_EQ(fresh.areas(), areas) << loadedFirst;
        // The earlier pass leaves the same code on the clipboard; without the marker the second
        // pass could succeed with nothing copied.
        QGuiApplication::clipboard()->setText(kBefore);
        QTest::mouseClick(fresh.findChild<QPushButton*>(u"生成热区代码按钮"_qs), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return clipboard() != kBefore; }));
        // The test sets neither mode nor layout in the fresh window, so equal bytes mean that the
        // import took both from the code.
        EXPECT_EQ(clipboard(), code) << loadedFirst;
    }
}

} // namespace
