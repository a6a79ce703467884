// 详情长图切片 as a seller uses it: pictures in, cut lines dragged, added and removed with undo, areas drawn
// across a cut, the code copied and the slices exported.
#include "common/WindowFixture.h"
#include "common/Pictures.h"
#include "webtools/slicer/SlicerCanvas.h"
#include "webtools/slicer/SlicerWindow.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QListWidget>
#include <QTemporaryDir>

using namespace vorlik;
using namespace vorlik::slicer;
using vorlik::testing::Band;
using vorlik::testing::madePicture;

namespace {

// Quiet rows 480-499, 1000-1011 and 1432-1461: cut at 499, 1011 and 1461 with a maximum of 600.
const QList<Band> kPage = {{480, true}, {20, false}, {500, true}, {12, false}, {420, true}, {30, false}, {200, true}};

class SlicerWindowTest : public vorlik::testing::WindowFixture<SlicerWindow> {
protected:
    void SetUp() override {
        open(services);
        picture = madePicture(300, kPage);
        file = dir.filePath(u"详情页.png"_qs);
        ASSERT_TRUE(picture.save(file));
        setText(u"最大高度编辑框"_qs, u"600"_qs);
        load({file});
    }
    void load(const QStringList& files) {
        QSignalSpy loaded(window, &SlicerWindow::pictureLoaded);
        window->addPictures(files);
        ASSERT_TRUE(loaded.wait(15000));
        ASSERT_FALSE(window->longPicture().isNull()) << messages.texts().join(u'\n').toStdString();
    }
    SlicerCanvas* canvas() const { return window->canvas(); }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {}) const {
        QTest::mousePress(canvas(), Qt::LeftButton, keys, from);
        QMouseEvent move(QEvent::MouseMove, to, canvas()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, keys);
        QApplication::sendEvent(canvas(), &move);
        QTest::mouseRelease(canvas(), Qt::LeftButton, keys, to);
    }
    QListWidget* slices() const { return control<QListWidget>(u"切片列表"_qs); }

    QTemporaryDir dir;
    QImage picture;
    QString file;
};

TEST_F(SlicerWindowTest, APictureIsCutWhereItIsQuietAndShownAtTheWindowsWidth) {
    EXPECT_EQ(window->windowTitle(), u"详情长图切片"_qs);
    EXPECT_EQ(window->longPicture().size(), QSize(300, 1662));
    EXPECT_EQ(window->cuts(), (QList<int>{499, 1011, 1461}));
    EXPECT_EQ(window->scale(), 1.0);
    EXPECT_EQ(canvas()->pictureSize(), QSize(300, 1662));
    EXPECT_EQ(slices()->count(), 4);
    EXPECT_TRUE(slices()->item(1)->text().contains(u"499–1011"_qs)) << slices()->item(1)->text().toStdString();
    EXPECT_EQ(control<QLabel>(u"长图信息标签"_qs)->text(), u"长图 300 × 1662 像素，共 4 片"_qs);
    EXPECT_EQ(text(u"切线数据"_qs), u"499,1011,1461"_qs);

    // A lower maximum cuts again, as one step that can be undone.
    setText(u"最大高度编辑框"_qs, u"300"_qs);
    click(u"自动切片按钮"_qs);
    EXPECT_EQ(window->cuts(), (QList<int>{300, 600, 900, 1200, 1461}));
    const QList<Cut> lines = window->cutLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const Cut& c) { return c.throughContent; }));
    EXPECT_TRUE(control<QLabel>(u"长图信息标签"_qs)->text().contains(u"红色切线穿过了图片内容"_qs));
    window->undoStack().undo();
    EXPECT_EQ(window->cuts(), (QList<int>{499, 1011, 1461}));

    // Zoomed out, the picture is drawn smaller and the rows still count in the long picture.
    control<QComboBox>(u"缩放组合框"_qs)->setCurrentText(u"50%"_qs);
    EXPECT_EQ(canvas()->pictureSize(), QSize(150, 831));
    drag(QPoint(20, 506), QPoint(20, 495)); // the line of 1011 up to about 990: snaps back into the band at 1000
    EXPECT_EQ(window->cuts(), (QList<int>{499, 1000, 1461}));
}

TEST_F(SlicerWindowTest, CutLinesAreDraggedWithSnapAddedAndRemovedAndEveryChangeUndone) {
    // Dragged near the band at 1000-1011: it snaps to its nearest quiet row.
    drag(QPoint(100, 1011), QPoint(100, 1016));
    EXPECT_EQ(window->cuts(), (QList<int>{499, 1011, 1461}));
    drag(QPoint(100, 1011), QPoint(100, 995));
    EXPECT_EQ(window->cuts(), (QList<int>{499, 1000, 1461}));
    // With Shift, where the pointer is.
    drag(QPoint(100, 1000), QPoint(100, 950), Qt::ShiftModifier);
    EXPECT_EQ(window->cuts(), (QList<int>{499, 950, 1461}));
    EXPECT_TRUE(window->cutLines()[1].throughContent);

    // A double click adds a line, Delete removes the selected one.
    QTest::mouseDClick(canvas(), Qt::LeftButton, {}, QPoint(50, 1440));
    EXPECT_EQ(window->cuts(), (QList<int>{499, 950, 1440, 1461}));
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(50, 499));
    EXPECT_EQ(canvas()->selectedCut(), 0);
    QTest::keyClick(canvas(), Qt::Key_Delete);
    EXPECT_EQ(window->cuts(), (QList<int>{950, 1440, 1461}));

    for (const QList<int>& before : {QList<int>{499, 950, 1440, 1461}, QList<int>{499, 950, 1461},
                                     QList<int>{499, 1000, 1461}, QList<int>{499, 1011, 1461}}) {
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(window->cuts(), before);
    }
    QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(window->cuts(), (QList<int>{499, 1000, 1461}));
}

TEST_F(SlicerWindowTest, AnAreaDrawnAcrossACutLinksTheSameAddressFromBothSlices) {
    drag(QPoint(40, 440), QPoint(140, 560));
    ASSERT_EQ(window->areas().size(), 1);
    EXPECT_EQ(window->areas()[0].y, 440);
    EXPECT_EQ(window->areas()[0].height, 120);
    EXPECT_TRUE(focused(u"热区链接编辑框"_qs));
    // Without a link the code is refused, naming the area.
    click(u"复制代码按钮"_qs);
    EXPECT_EQ(messages.last(), u"请输入第1个热区的链接地址"_qs);
    EXPECT_EQ(clipboard(), kBefore);

    QTest::keyClicks(control(u"热区链接编辑框"_qs), u"https://item.taobao.com/item.htm?id=9"_qs);
    click(u"复制代码按钮"_qs);
    EXPECT_EQ(messages.last(), u"复制代码成功！"_qs);
    const QString code = clipboard();
    EXPECT_EQ(code.count(u"href=\"https://item.taobao.com/item.htm?id=9\""_qs), 2);
    EXPECT_TRUE(code.contains(u"coords=\"40,440,140,499\""_qs)) << code.toStdString();
    EXPECT_TRUE(code.contains(u"coords=\"40,0,140,61\""_qs));
    // Typing the link is one step.
    window->undoStack().undo();
    EXPECT_EQ(window->areas()[0].link, QString());

    // The same code from the form alone, as the command line gets it.
    window->undoStack().redo();
    const std::optional<Outcome> again = DetailSlicer().generate(window->formState());
    ASSERT_TRUE(again && again->clipboard);
    EXPECT_EQ(*again->clipboard, code);
}

TEST_F(SlicerWindowTest, ExportWritesTheSlicesOnAWorkerAndAsksBeforeReplacingThem) {
    const QString folder = dir.filePath(u"导出"_qs);
    setText(u"导出文件夹编辑框"_qs, folder);
    clickAndWait(u"导出切片按钮"_qs);
    EXPECT_TRUE(messages.last().startsWith(u"导出切片成功！共 4 片"_qs)) << messages.last().toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{u"index.html"_qs});
    EXPECT_EQ(QDir(folder + u"/images"_qs).entryList(QDir::Files).size(), 4);
    ASSERT_EQ(window->exported().size(), 4);
    EXPECT_TRUE(slices()->item(0)->text().contains(u" KB"_qs)) << slices()->item(0)->text().toStdString();
    EXPECT_FALSE(control<QPushButton>(u"取消导出按钮"_qs)->isEnabled());
    EXPECT_TRUE(control<QPushButton>(u"导出切片按钮"_qs)->isEnabled());

    // Again into the same folder: the seller is asked; cancelling leaves the files as they are.
    const QDateTime written = QFileInfo(folder + u"/index.html"_qs).lastModified();
    messages.answers = {platform::Answer::Cancel};
    click(u"导出切片按钮"_qs);
    EXPECT_TRUE(messages.last().contains(u"要用新的切片替换它们吗"_qs));
    EXPECT_EQ(window->pendingWork(), 0);
    EXPECT_EQ(QFileInfo(folder + u"/index.html"_qs).lastModified(), written);

    setText(u"最大高度编辑框"_qs, u"1000"_qs);
    click(u"自动切片按钮"_qs);
    ASSERT_EQ(window->cuts().size(), 1);
    clickAndWait(u"导出切片按钮"_qs); // answered OK
    EXPECT_TRUE(messages.last().startsWith(u"导出切片成功！共 2 片"_qs));
    EXPECT_EQ(QDir(folder + u"/images"_qs).entryList(QDir::Files), (QStringList{u"01.jpg"_qs, u"02.jpg"_qs}));
}

TEST_F(SlicerWindowTest, PicturesAreStitchedInTheListsOrderAndADamagedOneIsNamed) {
    QImage red(150, 100, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString second = dir.filePath(u"红.png"_qs);
    ASSERT_TRUE(red.save(second));
    const QString broken = dir.filePath(u"坏.png"_qs);
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x89PNG\r\n\x1a\n broken");
    f.close();
    load({second, broken});
    EXPECT_TRUE(messages.last().contains(u"“坏.png”"_qs)) << messages.last().toStdString();
    EXPECT_EQ(window->longPicture().size(), QSize(300, 1662 + 200)); // scaled to the first one's width
    EXPECT_EQ(window->longPicture().pixel(10, 1700), qRgb(255, 0, 0));

    // Up puts the red picture first; a width from the list scales both.
    control<QListWidget>(u"图片列表"_qs)->setCurrentRow(1);
    QSignalSpy loaded(window, &SlicerWindow::pictureLoaded);
    click(u"上移按钮"_qs);
    ASSERT_TRUE(loaded.wait(15000));
    EXPECT_EQ(window->longPicture().pixel(10, 10), qRgb(255, 0, 0));
    control<QComboBox>(u"宽度组合框"_qs)->setCurrentText(u"750"_qs);
    ASSERT_TRUE(loaded.wait(15000));
    EXPECT_EQ(window->longPicture().width(), 750);
    EXPECT_EQ(text(u"图片文件"_qs), QStringList({second, file, broken}).join(u'\n'));
}

TEST_F(SlicerWindowTest, APictureFromTheClipboardJoinsTheList) {
    QImage red(100, 50, QImage::Format_RGB32);
    red.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(red);
    canvas()->setFocus();
    QSignalSpy loaded(window, &SlicerWindow::pictureLoaded);
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(loaded.wait(15000));
    ASSERT_EQ(window->pictures().size(), 2);
    const auto removePasted = qScopeGuard([&] { QFile::remove(window->pictures().last()); });
    EXPECT_EQ(window->longPicture().size(), QSize(300, 1662 + 150));
    EXPECT_EQ(window->longPicture().pixel(150, 1662 + 75), qRgb(255, 0, 0));

    // Nothing to paste: said, nothing added.
    QGuiApplication::clipboard()->setText(u"just text"_qs);
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(messages.last(), u"剪贴板里没有图片"_qs);
    EXPECT_EQ(window->pictures().size(), 2);
}

} // namespace
