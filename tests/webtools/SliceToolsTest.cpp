// The text tools for sliced pictures and shop code: each rewrite as a table of input -> output through
// the window, as a seller clicks it.
#include "common/FakeServices.h"
#include "common/WindowFixture.h"
#include "net/Printing.h"
#include "platform/Paths.h"
#include "webtools/ImageAddressFixerWindow.h"
#include "webtools/SliceGapRemoverWindow.h"
#include "webtools/SliceImageSwapWindow.h"
#include "webtools/SliceLinksWindow.h"
#include "webtools/SlicePathConverterWindow.h"

#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace vorlik;

namespace {

struct Case {
    QString in;
    QString out;
};

const QString kNoTags = u"没有找到图片或单元格标签（<img、<td），代码未改动，没有复制。"_qs;

class SliceGapRemoverTest : public vorlik::testing::WindowFixture<webtools::SliceGapRemoverWindow> {
protected:
    void SetUp() override { open(services); }
    QString box() const { return control<QPlainTextEdit>(u"切片内容编辑框")->toPlainText(); }
};

TEST_F(SliceGapRemoverTest, PicturesBecomeBlocksAndCellsAlignToTheTop) {
    EXPECT_EQ(window->windowTitle(), u"消除切片空隙"_qs);
    EXPECT_EQ(window->size(), QSize(453, 310)); // inside fitted to the controls
    EXPECT_EQ(control<QPlainTextEdit>(u"切片内容编辑框")->size(), QSize(426, 180));
    EXPECT_TRUE(focused(u"切片内容编辑框"));

    const Case cases[] = {
        {u"<tr><td colspan=\"2\"><img src=\"images/a_01.jpg\" width=\"750\" alt=\"\"></td></tr>"_qs,
         u"<tr><td valign=\"top\" colspan=\"2\"><img style=\"display:block;\"  src=\"images/a_01.jpg\" "
         u"width=\"750\" alt=\"\"></td></tr>"_qs},
        {u"<td><img src=a><td><img src=b>"_qs,
         u"<td valign=\"top\"><img style=\"display:block;\"  src=a><td valign=\"top\"><img style=\"display:block;\"  "
         u"src=b>"_qs},
        {u"<TD><IMG SRC=a><td>"_qs, u"<TD><IMG SRC=a><td valign=\"top\">"_qs}, // letter case counts
    };
    for (const Case& c : cases) {
        messages.messages.clear();
        setText(u"切片内容编辑框", c.in);
        click(u"消除切片空隙按钮1");
        EXPECT_EQ(box(), c.out);
        EXPECT_EQ(clipboard(), c.out);
        EXPECT_EQ(messages.texts(), QStringList{u"成功消除切片空隙并复制！快CTRL+V粘贴到店铺吧！"_qs});
    }

    // A second run inserts the style and the alignment again.
    setText(u"切片内容编辑框", u"<td><img>"_qs);
    click(u"消除切片空隙按钮1");
    click(u"消除切片空隙按钮1");
    EXPECT_EQ(box(), u"<td valign=\"top\" valign=\"top\"><img style=\"display:block;\"  style=\"display:block;\" >"_qs);
}

TEST_F(SliceGapRemoverTest, NothingToChangeIsSaidAndEmptyIsRefused) {
    setText(u"切片内容编辑框", u"<TD><IMG SRC=a>"_qs);
    click(u"消除切片空隙按钮1");
    EXPECT_EQ(clipboard(), kBefore); // nothing copied
    EXPECT_EQ(messages.texts(), QStringList{kNoTags});

    messages.messages.clear();
    setText(u"切片内容编辑框", QString());
    QGuiApplication::clipboard()->setText(kBefore);
    click(u"消除切片空隙按钮1");
    EXPECT_EQ(messages.texts(), QStringList{u"请输入切片内容"_qs});
    EXPECT_EQ(clipboard(), kBefore);
    EXPECT_TRUE(focused(u"切片内容编辑框"));

    setText(u"切片内容编辑框", u"x"_qs);
    click(u"消除切片空隙按钮2");
    EXPECT_TRUE(box().isEmpty());
    EXPECT_TRUE(focused(u"切片内容编辑框"));
}

class ImageAddressFixerTest : public vorlik::testing::WindowFixture<webtools::ImageAddressFixerWindow> {
protected:
    void SetUp() override { open(services); }
    QString box() const { return control<QPlainTextEdit>(u"修复图片地址源代码编辑框")->toPlainText(); }
};

TEST_F(ImageAddressFixerTest, SchemeComesBackAndWebpEndingGoes) {
    EXPECT_EQ(window->windowTitle(), u"修复图片地址(自定义模块装修代码会过滤掉图片地址前缀http:)"_qs);
    EXPECT_EQ(window->size(), QSize(430, 246)); // inside fitted to the controls
    EXPECT_TRUE(control<QLabel>(u"代码内容放这里透明标签")->isVisible());
    EXPECT_FALSE(focused(u"修复图片地址源代码编辑框"));

    const Case cases[] = {
        {u"<a href=\"//shop.x.com/\"><img src=\"//img.x.com/a.jpg_.webp\"></a>"_qs,
         u"<a href=\"http://shop.x.com/\"><img src=\"http://img.x.com/a.jpg\"></a>"_qs},
        {u"<div style=\"background:url(//img.x.com/b.png)\">"_qs,
         u"<div style=\"background:url(http://img.x.com/b.png)\">"_qs},
        // Already with a scheme, single quotes, blanks around "=", a quoted url( ): left as they are.
        {u"<img src=\"https://i/a.jpg\"><a href=\"http://s/\">"_qs,
         u"<img src=\"https://i/a.jpg\"><a href=\"http://s/\">"_qs},
        {u"<img src='//i/a.jpg'><img src = \"//i/b.jpg\"><p style=\"background:url('//i/c.jpg')\">"_qs,
         u"<img src='//i/a.jpg'><img src = \"//i/b.jpg\"><p style=\"background:url('//i/c.jpg')\">"_qs},
        // Taking one ending off joins the text around it into another, which goes too.
        {u"<img src=\"//i/a.jpg__.webp.webp\">"_qs, u"<img src=\"http://i/a.jpg\">"_qs},
    };
    for (const Case& c : cases) {
        messages.messages.clear();
        QGuiApplication::clipboard()->setText(kBefore);
        setText(u"修复图片地址源代码编辑框", c.in);
        click(u"修复图片地址按钮1");
        EXPECT_EQ(box(), c.out);
        EXPECT_EQ(clipboard(), c.in == c.out ? kBefore : c.out); // nothing copied when nothing changed
        EXPECT_EQ(messages.texts().size(), 1);
        EXPECT_EQ(messages.last(), c.in == c.out ? u"没有找到需要修复的图片地址，代码未改动，没有复制。"_qs
                                                 : u"成功修复图片地址！"_qs);
    }

    // The repaired code needs nothing the second time.
    for (const Case& c : {cases[0], cases[4]}) {
        setText(u"修复图片地址源代码编辑框", c.in);
        click(u"修复图片地址按钮1");
        click(u"修复图片地址按钮1");
        EXPECT_EQ(box(), c.out);
        EXPECT_EQ(messages.last(), u"没有找到需要修复的图片地址，代码未改动，没有复制。"_qs);
    }
}

TEST_F(ImageAddressFixerTest, EmptyIsRefusedAndClearHidesTheHint) {
    click(u"修复图片地址按钮1");
    EXPECT_EQ(messages.texts(), QStringList{u"内容不能为空"_qs});
    EXPECT_EQ(clipboard(), kBefore);
    EXPECT_TRUE(focused(u"修复图片地址源代码编辑框"));

    setText(u"修复图片地址源代码编辑框", u"x"_qs);
    click(u"清空修复图片地址按钮");
    EXPECT_TRUE(box().isEmpty());
    EXPECT_TRUE(focused(u"修复图片地址源代码编辑框"));
    EXPECT_FALSE(control<QLabel>(u"代码内容放这里透明标签")->isVisible());
}

class SliceLinksTest : public vorlik::testing::WindowFixture<webtools::SliceLinksWindow> {
protected:
    void SetUp() override { open(services); }
    QPlainTextEdit* box() const { return control<QPlainTextEdit>(u"切片源代码编辑框"); }
};

TEST_F(SliceLinksTest, EveryPictureGetsALink) {
    EXPECT_EQ(window->windowTitle(), u"切片批量添加链接"_qs);
    EXPECT_EQ(window->size(), QSize(380, 220)); // inside fitted to the controls
    EXPECT_TRUE(control<QLabel>(u"滚动内容1")->text().startsWith(u"切片代码放这里↓"_qs));
    const QString open = u"<a target=\"_blank\" href=\"#\"><img style=\"display:block;\" "_qs;
    const Case cases[] = {
        {u"<td><img src=\"images/a_01.jpg\" alt=\"\"></td><td><img src=\"images/a_02.jpg\" alt=\"\"></td>"_qs,
         u"<td>"_qs + open + u" src=\"images/a_01.jpg\" alt=\"\"></a></td><td>"_qs + open +
             u" src=\"images/a_02.jpg\" alt=\"\"></a></td>"_qs},
        // Each link closes right after its own picture tag, however the tag is written: a non-empty
        // alternative text, a blank before the next tag, attributes after alt, "/>", a ">" in a value.
        {u"<td><img alt=\"x\"></td><td><img alt=\"\"> </td>"_qs,
         u"<td>"_qs + open + u" alt=\"x\"></a></td><td>"_qs + open + u" alt=\"\"></a> </td>"_qs},
        {u"<td><img src=\"a.jpg\" alt=\"\" width=\"750\" /></td>\r\n<td><img title=\"1>0\" src=b.jpg></td>"_qs,
         u"<td>"_qs + open + u" src=\"a.jpg\" alt=\"\" width=\"750\" /></a></td>\r\n<td>"_qs + open +
             u" title=\"1>0\" src=b.jpg></a></td>"_qs},
        {u"<IMG src=a alt=\"\"><img src=b><br>"_qs, u"<IMG src=a alt=\"\">"_qs + open + u" src=b></a><br>"_qs},
    };
    for (const Case& c : cases) {
        messages.messages.clear();
        setText(u"切片源代码编辑框", c.in);
        click(u"切片加链接按钮1");
        // The box shows lines; the copied text ends them with CR LF.
        EXPECT_EQ(box()->toPlainText(), QString(c.out).replace(u"\r\n"_qs, u"\n"_qs));
        EXPECT_EQ(clipboard(), c.out);
        EXPECT_EQ(messages.texts(), QStringList{u"批量添加成功！"_qs});
    }
    // Twice: two nested links.
    setText(u"切片源代码编辑框", u"<img alt=\"\"></td>"_qs);
    click(u"切片加链接按钮1");
    click(u"切片加链接按钮1");
    EXPECT_EQ(box()->toPlainText(),
              u"<a target=\"_blank\" href=\"#\">"_qs + open + u" style=\"display:block;\"  alt=\"\"></a></a></td>"_qs);
}

// A picture tag that does not end cannot be linked as meant: refused, naming where, the box untouched.
TEST_F(SliceLinksTest, UnendedPictureTagIsRefusedNamingWhere) {
    const Case cases[] = {
        {u"<td><img src=\"a_></td><td><img src=\"b.jpg\"></td>"_qs, u"第 1 行第 5 个字符起"_qs},
        {u"<td><img src=\"a.jpg\"></td>\r\n<td>x<img"_qs, u"第 2 行第 6 个字符起"_qs},
    };
    for (const Case& c : cases) {
        messages.messages.clear();
        setText(u"切片源代码编辑框", c.in);
        click(u"切片加链接按钮1");
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts().front().startsWith(c.out)) << messages.texts().front().toStdString();
        EXPECT_EQ(box()->toPlainText(), QString(c.in).replace(u"\r\n"_qs, u"\n"_qs));
        EXPECT_EQ(clipboard(), kBefore);
        EXPECT_TRUE(focused(u"切片源代码编辑框"));
    }
}

TEST_F(SliceLinksTest, NoPictureIsSaidEmptyIsRefusedAndDoubleClickClears) {
    setText(u"切片源代码编辑框", u"<p>text</p>"_qs);
    click(u"切片加链接按钮1");
    EXPECT_EQ(clipboard(), kBefore); // nothing copied
    EXPECT_EQ(messages.texts(), QStringList{u"没有找到图片标签（<img），代码未改动，没有复制。"_qs});

    auto* hint = control<QLabel>(u"标签1");
    EXPECT_FALSE(hint->isVisible());
    QTest::mouseMove(box()->viewport(), QPoint(20, 20));
    QMouseEvent move(QEvent::MouseMove, QPointF(22, 22), box()->viewport()->mapToGlobal(QPointF(22, 22)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box()->viewport(), &move);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), u"双击可清空"_qs);
    QTest::mouseDClick(box()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(box()->toPlainText().isEmpty());
    EXPECT_FALSE(hint->isVisible());

    messages.messages.clear();
    click(u"切片加链接按钮1");
    EXPECT_EQ(messages.texts(), QStringList{u"请输入切片代码"_qs});
    EXPECT_TRUE(focused(u"切片源代码编辑框"));
}

class SliceImageSwapTest : public vorlik::testing::WindowFixture<webtools::SliceImageSwapWindow> {
protected:
    void SetUp() override { open(services); }
    QString lower() const { return control<QPlainTextEdit>(u"图片空间代码编辑框2")->toPlainText(); }
    void swap(const QString& slices, const QString& storage) {
        messages.messages.clear();
        setText(u"源切片代码内容编辑框1", slices);
        setText(u"图片空间代码编辑框2", storage);
        click(u"点击一键换图按钮");
    }
};

QString slices(const QStringList& sources) {
    // One line: line breaks are the form's business, not this tool's.
    QString t = u"<table>"_qs;
    for (const QString& s : sources)
        t += u"<tr><td><img src=\""_qs + s + u"\" alt=\"\"></td></tr>"_qs;
    return t + u"</table>"_qs;
}

QString storage(const QStringList& sources) {
    QString t;
    for (const QString& s : sources)
        t += u"<p><img src=\""_qs + s + u"\" style=\"max-width:750.0px;\"></p>"_qs;
    return t;
}

TEST_F(SliceImageSwapTest, NthLocalPictureGetsNthOnlinePicture) {
    EXPECT_EQ(window->windowTitle(), u"切片一键换图"_qs);
    EXPECT_EQ(window->size(), QSize(495, 500)); // inside fitted to the controls
    EXPECT_TRUE(focused(u"源切片代码内容编辑框1"));

    const QString ok = u"替换并复制成功！"_qs;
    struct SwapCase {
        QStringList local, online, expected;
        QString message;
    };
    const SwapCase cases[] = {
        {{u"images/a_01.jpg"_qs, u"images/a_02.jpg"_qs, u"images/a_03.jpg"_qs},
         {u"https://img/x1.jpg"_qs, u"https://img/x2.jpg"_qs, u"https://img/x3.jpg"_qs},
         {u"https://img/x1.jpg"_qs, u"https://img/x2.jpg"_qs, u"https://img/x3.jpg"_qs},
         ok},
        {{u"a1.jpg"_qs, u"a2.jpg"_qs, u"a3.jpg"_qs, u"a4.jpg"_qs},
         {u"x1.jpg"_qs, u"x2.jpg"_qs, u"x3.jpg"_qs},
         {u"x1.jpg"_qs, u"x2.jpg"_qs, u"x3.jpg"_qs, u"a4.jpg"_qs},
         u"切片代码中有4个图片地址，图片空间代码中有3个，只替换了前3个。已复制！"_qs},
        // A spacer (empty address) is no picture: the pictures after it keep their pairs.
        {{u"a1.jpg"_qs, QString(), u"a2.jpg"_qs},
         {u"x1.jpg"_qs, u"x2.jpg"_qs},
         {u"x1.jpg"_qs, QString(), u"x2.jpg"_qs},
         ok},
        // A local address inside a longer one is not touched; a repeated one is replaced at both places.
        {{u"a.jpg"_qs, u"ba.jpg"_qs, u"a.jpg"_qs},
         {u"x.jpg"_qs, u"y.jpg"_qs, u"z.jpg"_qs},
         {u"x.jpg"_qs, u"y.jpg"_qs, u"x.jpg"_qs},
         ok},
        // An online address that equals a later local one is not swapped a second time.
        {{u"1.jpg"_qs, u"2.jpg"_qs}, {u"2.jpg"_qs, u"9.jpg"_qs}, {u"2.jpg"_qs, u"9.jpg"_qs}, ok},
    };
    for (const SwapCase& c : cases) {
        swap(slices(c.local), storage(c.online));
        EXPECT_EQ(lower(), slices(c.expected));
        EXPECT_EQ(clipboard(), slices(c.expected));
        EXPECT_EQ(messages.texts(), QStringList{c.message});
    }

    // A second click, with the result now below, gives the same text again.
    swap(slices({u"a.jpg"_qs}), storage({u"x.jpg"_qs}));
    click(u"点击一键换图按钮");
    EXPECT_EQ(lower(), slices({u"x.jpg"_qs}));
}

TEST_F(SliceImageSwapTest, NoAddressOnOneSideLeavesTheStorageCode) {
    const QString capitals = u"<IMG SRC=\"a.jpg\">"_qs;
    QGuiApplication::clipboard()->setText(kBefore);
    swap(capitals, storage({u"x.jpg"_qs}));
    EXPECT_EQ(lower(), storage({u"x.jpg"_qs}));
    EXPECT_EQ(clipboard(), kBefore); // nothing copied
    EXPECT_EQ(messages.last(), u"没有找到可替换的图片地址（src=\"…\"）：切片代码中0个，图片空间代码中1个。"
                               u"代码未改动，没有复制。"_qs);

    swap(QString(), u"x"_qs);
    EXPECT_EQ(messages.texts(), QStringList{u"请输入切片代码"_qs});
    EXPECT_TRUE(focused(u"源切片代码内容编辑框1"));
    swap(u"x"_qs, QString());
    EXPECT_EQ(messages.texts(), QStringList{u"请输入图片空间代码"_qs});
    EXPECT_TRUE(focused(u"图片空间代码编辑框2"));

    click(u"清空多一键换图代按钮");
    EXPECT_TRUE(lower().isEmpty());
    EXPECT_TRUE(control<QPlainTextEdit>(u"源切片代码内容编辑框1")->toPlainText().isEmpty());
    EXPECT_TRUE(focused(u"源切片代码内容编辑框1"));
}

TEST(SlicePathConverter, PrefixAndWhichAddressesAreConverted) {
    EXPECT_EQ(webtools::SlicePathConverter::prefix(u"/home/u/桌面"_qs), u"FILE:///home/u/桌面/images/"_qs);
    EXPECT_EQ(webtools::SlicePathConverter::prefix(u"/home/u/桌面/"_qs), u"FILE:///home/u/桌面/images/"_qs);
    EXPECT_EQ(webtools::SlicePathConverter::prefix(u"/"_qs), u"FILE:///images/"_qs);

    // A folder whose name holds "images/" after a blank: its converted addresses stay as they are.
    const QString blank = webtools::SlicePathConverter::prefix(u"/home/u/shop images/v"_qs);
    const QString once = webtools::SlicePathConverter::convert(u"<img src=\"images/a.jpg\">"_qs, blank);
    EXPECT_EQ(once, u"<img src=\"FILE:///home/u/shop images/v/images/a.jpg\">"_qs);
    EXPECT_EQ(webtools::SlicePathConverter::convert(once, blank), once);

    const QString p = u"FILE:///d/images/"_qs;
    const Case cases[] = {
        {u"<img src=\"images/a_01.jpg\"><img src=\"images/sub/a_02.jpg\">"_qs,
         u"<img src=\"FILE:///d/images/a_01.jpg\"><img src=\"FILE:///d/images/sub/a_02.jpg\">"_qs},
        {u"images/a.jpg url(images/b.jpg) src='images/c.jpg'"_qs,
         u"FILE:///d/images/a.jpg url(FILE:///d/images/b.jpg) src='FILE:///d/images/c.jpg'"_qs},
        // Converted before: not prefixed a second time.
        {u"<img src=\"FILE:///d/images/a.jpg\">"_qs, u"<img src=\"FILE:///d/images/a.jpg\">"_qs},
        // Not a relative images/ address: capitals, a backslash, a longer folder name, a path inside.
        {u"<img src=\"IMAGES/a.jpg\"><img src=\"images\\b.jpg\"><img src=\"myimages/c.jpg\"><img src=\"x/images/d.jpg\">"_qs,
         u"<img src=\"IMAGES/a.jpg\"><img src=\"images\\b.jpg\"><img src=\"myimages/c.jpg\"><img src=\"x/images/d.jpg\">"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(webtools::SlicePathConverter::convert(c.in, p), c.out) << c.in.toStdString();
}

class SlicePathConverterTest : public vorlik::testing::WindowFixture<webtools::SlicePathConverterWindow> {
protected:
    void SetUp() override {
        platform::overrideDesktopDir(desktop.filePath(u"桌面"_qs));
        platform::overrideProgramDir(program.path());
        open(services);
    }
    void TearDown() override {
        WindowFixture::TearDown();
        platform::overrideDesktopDir({});
        platform::overrideProgramDir({});
    }
    QTemporaryDir desktop, program;
};

TEST_F(SlicePathConverterTest, ConvertsToTheChosenFolderAndKeepsTheBox) {
    EXPECT_EQ(window->windowTitle(), u"一键上传详情切片"_qs);
    EXPECT_EQ(window->size(), QSize(431, 356)); // inside fitted to the controls
    EXPECT_TRUE(control<QRadioButton>(u"切片在桌面目录单选框1")->isChecked());
    EXPECT_TRUE(focused(u"一键源切片代码编辑框4"));

    const QString code = u"<td><img src=\"images/a_01.jpg\"></td>"_qs;
    setText(u"一键源切片代码编辑框4", code);
    click(u"一键上传详情切片生成按钮");
    const QString onDesktop =
        u"<td><img src=\"FILE://"_qs + desktop.filePath(u"桌面"_qs) + u"/images/a_01.jpg\"></td>"_qs;
    EXPECT_EQ(clipboard(), onDesktop);
    EXPECT_EQ(messages.texts(), QStringList{u"复制成功"_qs});
    EXPECT_EQ(control<QPlainTextEdit>(u"一键源切片代码编辑框4")->toPlainText(), code);
    EXPECT_TRUE(QDir(desktop.filePath(u"桌面"_qs)).exists());
    click(u"一键上传详情切片生成按钮");
    EXPECT_EQ(clipboard(), onDesktop);

    QTest::mouseClick(control<QRadioButton>(u"运行目录单选框1"), Qt::LeftButton);
    EXPECT_TRUE(focused(u"一键源切片代码编辑框4"));
    click(u"一键上传详情切片生成按钮");
    const QString inProgramDir = u"<td><img src=\"FILE://"_qs + program.path() + u"/images/a_01.jpg\"></td>"_qs;
    EXPECT_EQ(clipboard(), inProgramDir);

    // The converted text pasted back in has nothing left to convert: nothing copied, and the seller is told.
    messages.messages.clear();
    setText(u"一键源切片代码编辑框4", onDesktop);
    click(u"一键上传详情切片生成按钮");
    EXPECT_EQ(clipboard(), inProgramDir);
    EXPECT_EQ(messages.texts(), QStringList{u"没有找到以“images/”开头的切片地址，代码未改动，没有复制。"_qs});

    messages.messages.clear();
    click(u"清空一键上传详情切片代按钮");
    click(u"一键上传详情切片生成按钮");
    EXPECT_EQ(messages.texts(), QStringList{u"请输入切片代码"_qs});
}

} // namespace
