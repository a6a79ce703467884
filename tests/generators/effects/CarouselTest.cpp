#include "EffectsFixture.h"
#include "framework/Gbk.h"
#include "generators/effects/CarouselWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace vorlik;
using effects::Carousel;

namespace {

const char16_t* const kGenerate = u"点击生成轮播按钮1";
const QString kWords =
    u"[缩略图高度|宽度|高度|正常颜色|激活颜色|偏移值|scrollx|是否显示|固定层内容|图片1|链接1|图片3|链接3|"
    "图片4|上一页图片|下一页图片|时间|速度]"_qs;

TEST(CarouselValues, ThumbnailHeightAndOffset) {
    struct Case {
        const char* width;
        const char* height;
        const char* thumbnail;
        const char* offset;
    };
    const Case cases[] = {
        {"950", "400", "55", "475"}, {"951", "400", "55", "475.5"}, {"950.9", "400", "55", "475.45"},
        {"990", "500", "66", "495"}, {"950", "400.9", "55", "475"}, {"１９２０", "600", "41", "960"},
        {"0", "400", "0", "0"},      {"abc", "400", "0", "0"},      {"0.5", "400", "0", "0"},
        // A width too large to hold reads as the largest number: still no inf, no undefined conversion.
        {"1e999", "400", "0", "8.988465674312e+307"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Carousel::thumbnailHeight(QString::fromUtf8(c.width), QString::fromUtf8(c.height)),
                  QString::fromUtf8(c.thumbnail))
            << c.width;
        EXPECT_EQ(Carousel::offsetValue(QString::fromUtf8(c.width)), QString::fromUtf8(c.offset)) << c.width;
    }
}

TEST(CarouselValues, EscapedValuesRoundTrip) {
    using namespace effects::carousel_data;
    struct Case {
        const char* value;
        const char* stored;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"a\\b", "a\\b"}, // a lone backslash stays as it is
        {"<p>\r\n x</p>\r\n", "<p>\\r\\n x</p>\\r\\n"},
        {"a\nb\rc", "a\\nb\\rc"},
        {"C:\\new\\raw\\\\", "C:\\\\new\\\\raw\\\\\\"}, // backslashes that would read as escapes
        {"x\\\r\n", "x\\\\\\r\\n"},
        {" lead and trail ", "\" lead and trail \""}, // blanks the profile routines would drop
        {"\"quoted\"", "\"\"quoted\"\""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(escape(value), QString::fromUtf8(c.stored)) << c.value;
        EXPECT_FALSE(escape(value).contains(u'\n'));
        // What the INI module hands back (one pair of surrounding quotes taken off) unescapes to the value.
        QString stored = escape(value);
        if (stored.size() >= 2 && stored.front() == u'"' && stored.back() == u'"')
            stored = stored.mid(1, stored.size() - 2);
        EXPECT_EQ(unescape(stored), value) << c.value;
    }
}

class CarouselTest : public vorlik::testing::RemoteToolFixture<effects::CarouselWindow> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dataDir.isValid());
        for (int n = 2; n <= 5; ++n)
            for (const char* style : {"fangxing", "suoluetu"})
                services.remoteTexts.insert(u"/ruanjian/1.9/lunbo%1_%2.txt"_qs.arg(n).arg(QLatin1String(style)),
                                            u"%1%2:"_qs.arg(n).arg(QLatin1String(style)) + kWords);
        open(services, dataDir.path());
    }
    void fillCommon() {
        setText(u"轮播宽度编辑框", u"950"_qs);
        setText(u"轮播高度编辑框", u"400"_qs);
        for (int i = 1; i <= 5; ++i) {
            setText(u"图片地址编辑框%1"_qs.arg(i), u"p%1.jpg"_qs.arg(i));
            setText(u"海报链接编辑框%1"_qs.arg(i), u"l%1"_qs.arg(i));
        }
    }
    void switchFixedLayer(bool on) { control<QCheckBox>(u"固定层选择框1")->setChecked(on); }
    int page() const { return control<QTabWidget>(u"高级选择夹1")->currentIndex(); }
    QString generated() {
        generateAndWait(kGenerate);
        EXPECT_EQ(messages.texts(), QStringList{u"快放到店铺看看效果吧！"_qs});
        return clipboard();
    }

    QTemporaryDir dataDir;
};

TEST_F(CarouselTest, ChecksInOrderWithFocusAndPage) {
    struct Case {
        const char16_t* box;
        const char* value;
        bool fixedLayer;
        const char* message;
        int page;
    };
    // Each case empties (or sets) one box of an otherwise complete form.
    const Case cases[] = {
        {u"轮播宽度编辑框", "", false, "请输入轮播宽度", 0},
        {u"轮播宽度编辑框", "abc", false, "轮播宽度请输入大于0的数字", 0},
        {u"轮播宽度编辑框", "0", false, "轮播宽度请输入大于0的数字", 0},
        {u"轮播宽度编辑框", "99999", false, "轮播宽度请输入 1 到 1920 之间的数字（店铺页面最宽 1920 像素）", 0},
        {u"轮播宽度编辑框", "1921", false, "轮播宽度请输入 1 到 1920 之间的数字（店铺页面最宽 1920 像素）", 0},
        {u"轮播高度编辑框", "", false, "请输入轮播高度", 0},
        {u"正常颜色编辑框1", "", false, "请输入控制柄正常颜色值", 0},
        {u"激活颜色编辑框1", "", false, "请输入控制柄激活颜色值", 0},
        {u"左箭头编辑框", "", false, "请左箭头图片链接", 0},
        {u"右箭头编辑框", "", false, "请右箭头图片链接", 0},
        {u"轮播时间编辑框", "", false, "请轮播时间", 0},
        {u"轮播速度编辑框", "", false, "请轮播速度", 0},
        // Time and speed go into the widget's settings, where "5秒" would stop the carousel.
        {u"轮播时间编辑框", "5秒", false, "轮播时间只能填数字（单位秒，如 5）", 0},
        {u"轮播时间编辑框", "五", false, "轮播时间只能填数字（单位秒，如 5）", 0},
        {u"轮播速度编辑框", "0.5s", false, "速度只能填数字（单位秒，如 0.5）", 0},
        {u"轮播速度编辑框", "1e3", false, "速度只能填数字（单位秒，如 0.5）", 0},
        {u"固定层宽度编辑框", "", true, "请输入固定层宽度", 1},
        {u"固定层距离中间编辑框", "", true, "请输入固定层距离中间", 1},
        {u"固定层内容编辑框", "", true, "请输入固定层内容", 1},
        {u"图片地址编辑框1", "", false, "请输入图片地址1", 0},
        {u"海报链接编辑框3", "", false, "请输入链接3", 0},
    };
    for (const Case& c : cases) {
        delete window;
        open(services, dataDir.path());
        fillCommon();
        switchFixedLayer(c.fixedLayer);
        setText(u"固定层宽度编辑框", u"200"_qs);
        setText(u"固定层距离中间编辑框", u"475"_qs);
        setText(u"固定层内容编辑框", u"X"_qs);
        setText(c.box, QString::fromUtf8(c.value));
        clickRefused(kGenerate);
        ASSERT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.message;
        EXPECT_TRUE(focused(c.box)) << c.message;
        EXPECT_EQ(page(), c.page) << c.message;
    }
    EXPECT_TRUE(services.requested().isEmpty());
}

// The content box is asked for on its own page, turned to before the message; the width and distance
// messages come first and the page turns after them.
TEST_F(CarouselTest, FixedLayerPageTurnsBeforeOnlyTheContentMessage) {
    fillCommon();
    switchFixedLayer(true);
    setText(u"固定层宽度编辑框", u"200"_qs);
    QList<int> pageAtMessage;
    platform::setMessageHook([&](const Message&, platform::Buttons) {
        pageAtMessage.append(page());
        return platform::Answer::Ok;
    });
    for (const char* distance : {"475", ""}) {
        control<QTabWidget>(u"高级选择夹1")->setCurrentIndex(0);
        setText(u"固定层距离中间编辑框", QString::fromUtf8(distance));
        click(kGenerate);
        EXPECT_EQ(page(), 1);
    }
    platform::setMessageHook({});
    EXPECT_EQ(pageAtMessage, (QList<int>{1, 0})); // content, then distance
    EXPECT_TRUE(focused(u"固定层距离中间编辑框"));
}

TEST_F(CarouselTest, ReplacesInOrderForThreeSquareSlides) {
    fillCommon();
    setText(u"图片地址编辑框4", QString()); // slides 4 and 5 are neither checked nor read
    setText(u"海报链接编辑框5", QString());
    choose(u"方块轮播单选框");
    const QString code = generated();
    EXPECT_EQ(services.requested().last(), u"/ruanjian/1.9/lunbo3_fangxing.txt"_qs);
    const QString arrows = u"https://img.alicdn.com/imgextra/vorlik/lunbo_%1.png"_qs;
    EXPECT_EQ(
        code,
        u"3fangxing:[缩略图400|950|400|#ffffff|#ff0000|475|scrollx|block||p1.jpg|l1|p3.jpg|l3|图片4|%1|%2|5|0.5]"_qs
            .arg(arrows.arg(u"zuojiantou"_qs), arrows.arg(u"youjiantou"_qs)));
}

TEST_F(CarouselTest, ThumbnailsEffectsAndArrows) {
    fillCommon();
    struct Case {
        const char16_t* count;
        const char16_t* effect;
        const char16_t* arrows;
        const char* start;
    };
    const Case cases[] = {
        {u"两屏单选框", u"无效果单选框", u"箭头不显示单选框", "2suoluetu:[55|950|400|#ffffff|#ff0000|475|none|none|"},
        {u"四屏单选框", u"上下轮播单选框", u"箭头显示单选框",
         "4suoluetu:[55|950|400|#ffffff|#ff0000|475|scrolly|block|"},
        {u"五屏单选框", u"渐变轮播单选框", u"箭头不显示单选框", "5suoluetu:[55|950|400|#ffffff|#ff0000|475|fade|none|"},
    };
    for (const Case& c : cases) {
        choose(c.count);
        choose(c.effect);
        choose(c.arrows);
        const QString code = generated();
        EXPECT_TRUE(code.startsWith(QString::fromUtf8(c.start))) << code.toStdString();
    }
    // Width 951: half a pixel of offset is kept.
    setText(u"轮播宽度编辑框", u"951"_qs);
    EXPECT_TRUE(generated().contains(u"|475.5|"_qs));
    // Time and speed go in as plain numbers: blanks and a leading "+" dropped, full-width digits read.
    setText(u"轮播时间编辑框", u" +8 "_qs);
    setText(u"轮播速度编辑框", u"０.３"_qs);
    EXPECT_TRUE(generated().endsWith(u"|8|0.3]"_qs));
}

TEST_F(CarouselTest, FixedLayerLeftRightAndItsWords) {
    services.remoteTexts.insert(u"/ruanjian/1.9/lunbo3_suoluetu.txt"_qs, u"[固定层内容]"_qs);
    fillCommon();
    switchFixedLayer(true);
    setText(u"固定层宽度编辑框", u"200"_qs);
    setText(u"固定层距离中间编辑框", u"475"_qs);
    // The layer HTML comes out as typed: no slide, arrow, time, speed, size or colour word in it is
    // replaced ("活动时间：限时速度" stays as it is).
    setText(u"固定层内容编辑框", u"<a href=\"链接1\">图片3 活动时间：限时速度 宽度 正常颜色 上一页图片</a>"_qs);
    const QString filled = u"<a href=\"链接1\">图片3 活动时间：限时速度 宽度 正常颜色 上一页图片</a>"_qs;
    const QString left =
        u"[<div class=\"footer-more-trigger mallNav-others sn-simple-logo\" style=\"width:200px; height:400px;"
        "border:0;padding:0;left:auto;z-index:99;top:0px;right:50%;margin-right:475px;\">%1</div>]"_qs.arg(filled);
    EXPECT_EQ(generated(), left);

    // Each build starts from the pristine layer: a new distance and alignment show in the next result.
    choose(u"固定层居右单选框");
    setText(u"固定层距离中间编辑框", u"300"_qs);
    const QString right =
        u"[<div class=\"footer-more-trigger mallNav-others sn-simple-logo\" style=\"width:200px; height:400px;"
        "border:0;padding:0;right:auto;z-index:99;top:0px;left:50%;margin-left:300px;\">%1</div>]"_qs.arg(filled);
    EXPECT_EQ(generated(), right);

    switchFixedLayer(false); // off: the fields are neither checked nor used
    setText(u"固定层内容编辑框", QString());
    EXPECT_EQ(generated(), u"[]"_qs);
}

TEST_F(CarouselTest, FixedLayerSwitchMirrorsHeightAndClearKeepsSettings) {
    auto* box = control<QCheckBox>(u"固定层选择框1");
    EXPECT_EQ(box->text(), u"固定层已关闭"_qs);
    EXPECT_FALSE(control(u"固定层宽度编辑框")->isEnabled());
    EXPECT_TRUE(control(u"固定层距离中间编辑框")->isEnabled());
    setText(u"轮播高度编辑框", u"400"_qs);
    EXPECT_TRUE(control(u"固定层高度编辑框")->text().isEmpty()); // not mirrored while off
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(box->text(), u"固定层已开启"_qs);
    EXPECT_EQ(control(u"固定层高度编辑框")->text(), u"400"_qs);
    EXPECT_TRUE(control(u"固定层宽度编辑框")->isEnabled());
    EXPECT_FALSE(control(u"固定层高度编辑框")->isEnabled());
    EXPECT_TRUE(control<QPlainTextEdit>(u"固定层内容编辑框")->isEnabled());
    setText(u"轮播高度编辑框", u"500"_qs);
    EXPECT_EQ(control(u"固定层高度编辑框")->text(), u"500"_qs);

    fillCommon();
    click(u"清空轮播代码按钮");
    for (const char16_t* emptied : {u"轮播宽度编辑框", u"轮播高度编辑框", u"正常颜色编辑框1", u"激活颜色编辑框1",
                                    u"图片地址编辑框5", u"海报链接编辑框5", u"固定层高度编辑框"})
        EXPECT_TRUE(control(emptied)->text().isEmpty());
    EXPECT_EQ(control(u"轮播时间编辑框")->text(), u"5"_qs);
    EXPECT_EQ(control(u"轮播速度编辑框")->text(), u"0.5"_qs);
    EXPECT_FALSE(control(u"左箭头编辑框")->text().isEmpty());
    EXPECT_TRUE(focused(u"轮播宽度编辑框"));

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(box->text(), u"固定层已关闭"_qs);
    EXPECT_FALSE(control(u"固定层距离中间编辑框")->isEnabled());
}

TEST_F(CarouselTest, PictureBoxRefusesCode) {
    fillCommon();
    setText(u"图片地址编辑框3", u"<img src=x>"_qs);
    EXPECT_EQ(messages.texts(), QStringList{u"亲，请输入图片地址哦！不是图片代码！"_qs});
    EXPECT_TRUE(control(u"图片地址编辑框3")->text().isEmpty());
    EXPECT_EQ(control(u"图片地址编辑框2")->text(), u"p2.jpg"_qs);
}

TEST_F(CarouselTest, SaveAndLoadEveryFieldIncludingMultiLineContent) {
    fillCommon();
    setText(u"正常颜色编辑框1", u"#eeeeee"_qs);
    setText(u"左箭头编辑框", u"left.png"_qs);
    setText(u"轮播时间编辑框", u"7"_qs);
    setText(u"固定层距离中间编辑框", u"475"_qs);
    // The box hands out its lines joined by LF.
    const QString content = u"<div class=\"领券\">\n  满100减10 C:\\new\n</div>\n"_qs;
    setText(u"固定层内容编辑框", content);
    const FormState saved = window->formState();

    click(u"轮播保存数据按钮");
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(control<QPushButton>(u"轮播保存数据按钮")->text(), u"保存成功"_qs);
    QFile file(dataDir.filePath(u"数据保存/lunbo1.ini"_qs));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = gbk::decode(file.readAll());
    EXPECT_TRUE(text.startsWith(u"[全屏轮播]\r\n宽度=950\r\n高度=400\r\n正常颜色=#eeeeee\r\n"_qs))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"图片1=p1.jpg\r\n链接1=l1\r\n图片2=p2.jpg\r\n"_qs));
    // The content stays on its one line, its breaks written as escapes (whichever breaks the form hands out).
    const QString stored = effects::carousel_data::escape(saved.text(u"固定层内容编辑框"_qs));
    EXPECT_TRUE(stored.startsWith(u"<div class=\"领券\">\\"_qs)) << stored.toStdString();
    EXPECT_TRUE(stored.contains(u"满100减10 C:\\\\new\\"_qs)) << stored.toStdString();
    // The file says that its values are escaped.
    EXPECT_TRUE(text.endsWith(u"\r\n固定层内容="_qs + stored + u"\r\n格式=2\r\n"_qs)) << text.toStdString();

    // Change everything, then load: the twenty fields come back; switches and radios stay as they are.
    click(u"清空轮播代码按钮");
    for (const char16_t* box : {u"左箭头编辑框", u"右箭头编辑框", u"轮播时间编辑框", u"轮播速度编辑框",
                                u"固定层距离中间编辑框", u"固定层内容编辑框"})
        setText(box, u"changed"_qs);
    choose(u"五屏单选框");
    switchFixedLayer(true);
    click(u"轮播载入数据按钮");
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(control<QPushButton>(u"轮播载入数据按钮")->text(), u"载入成功"_qs);
    const FormState loaded = window->formState();
    for (const QString& name : saved.names()) {
        if (name.contains(u"编辑框") && name != u"固定层宽度编辑框" && name != u"固定层高度编辑框") {
            EXPECT_EQ(loaded.text(name), saved.text(name)) << name.toStdString();
        }
    }
    EXPECT_EQ(control<QPlainTextEdit>(u"固定层内容编辑框")->toPlainText(), content);
    EXPECT_TRUE(loaded.checked(u"五屏单选框"_qs));
    EXPECT_EQ(control(u"固定层高度编辑框")->text(), u"400"_qs); // the loaded height is mirrored while on

    // The captions come back after three seconds.
    QTRY_COMPARE_WITH_TIMEOUT(control<QPushButton>(u"轮播载入数据按钮")->text(), u"载入数据"_qs, 30000);
    EXPECT_EQ(control<QPushButton>(u"轮播保存数据按钮")->text(), u"保存数据"_qs);
}

TEST_F(CarouselTest, OneLineFileFromElsewhereReadsTheSame) {
    // A file written by hand, by another program or before values were escaped: one-line values read
    // as written, a path's "\n" and "\r" included; other sections and keys stay. Only a file marked
    // as escaped is unescaped.
    const QString path = u"C:\\new\\raw\\\\d"_qs;
    const struct {
        const char* mark;
        QString content;
    } cases[] = {
        {"", path},
        {"格式=1\r\n", path},
        {"格式=2\r\n", u"C:\new\naw\\d"_qs}, // the "\r" reads as a line break too
    };
    QDir(dataDir.path()).mkpath(u"数据保存"_qs);
    const char16_t* keys[] = {u"宽度",  u"高度",  u"正常颜色", u"激活颜色", u"左箭头",   u"右箭头",    u"时间",
                              u"速度",  u"图片1", u"链接1",    u"图片2",    u"链接2",    u"图片3",     u"链接3",
                              u"图片4", u"链接4", u"图片5",    u"链接5",    u"距离中间"};
    for (const auto& c : cases) {
        QString lines = u"[其他]\r\nx=1\r\n[全屏轮播]\r\n"_qs + QString::fromUtf8(c.mark);
        for (const char16_t* key : keys)
            lines += QString::fromUtf16(key) + u"=v "_qs + QString::fromUtf16(key) + u"\r\n"_qs;
        lines += u"固定层内容="_qs + path + u"\r\n"_qs;
        QFile file(dataDir.filePath(u"数据保存/lunbo1.ini"_qs));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gbk::encode(lines));
        file.close();
        messages.messages.clear();
        click(u"轮播载入数据按钮");
        EXPECT_TRUE(messages.texts().isEmpty());
        EXPECT_EQ(control(u"轮播宽度编辑框")->text(), u"v 宽度"_qs);
        EXPECT_EQ(control<QPlainTextEdit>(u"固定层内容编辑框")->toPlainText(), c.content) << c.mark;
    }
}

TEST_F(CarouselTest, MissingOrDamagedFileChangesNothingAndSaysSo) {
    fillCommon();
    const QString path = QDir::toNativeSeparators(dataDir.filePath(u"数据保存/lunbo1.ini"_qs));
    click(u"轮播载入数据按钮");
    EXPECT_EQ(messages.texts(), QStringList{u"还没有保存过数据，找不到文件："_qs + path});
    EXPECT_EQ(control(u"轮播宽度编辑框")->text(), u"950"_qs);
    EXPECT_EQ(control<QPushButton>(u"轮播载入数据按钮")->text(), u"载入数据"_qs);

    QDir(dataDir.path()).mkpath(u"数据保存"_qs);
    const QByteArray damaged[] = {
        QByteArray("\x00\x01\xff\xfe garbage", 13),
        gbk::encode(u"[全屏轮播]\r\n宽度=1\r\n高度=2\r\n"_qs),        // cut short
        gbk::encode(u"[别的]\r\n宽度=1\r\n"_qs),                      // not this window's section
        gbk::encode(u"[全屏轮播]\r\n宽度=1\r\n"_qs) + "\x81\x20\r\n", // bytes that are not GBK
    };
    for (const QByteArray& bytes : damaged) {
        QFile file(dataDir.filePath(u"数据保存/lunbo1.ini"_qs));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        messages.messages.clear();
        click(u"轮播载入数据按钮");
        EXPECT_EQ(messages.texts(), QStringList{u"数据文件已损坏，没有载入任何数据："_qs + path});
        EXPECT_EQ(control(u"轮播宽度编辑框")->text(), u"950"_qs);
        EXPECT_EQ(control(u"图片地址编辑框1")->text(), u"p1.jpg"_qs);
    }
}

TEST_F(CarouselTest, UnwritableDataFolderSaysSavingFailed) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "file modes do not hold for root";
    QDir(dataDir.path()).mkpath(u"数据保存"_qs);
    ASSERT_EQ(::chmod(QFile::encodeName(dataDir.filePath(u"数据保存"_qs)).constData(), 0500), 0);
    fillCommon();
    click(u"轮播保存数据按钮");
    ::chmod(QFile::encodeName(dataDir.filePath(u"数据保存"_qs)).constData(), 0700);
    EXPECT_EQ(messages.texts(), QStringList{u"保存数据失败！无法写入文件："_qs +
                                            QDir::toNativeSeparators(dataDir.filePath(u"数据保存/lunbo1.ini"_qs))});
    EXPECT_EQ(control<QPushButton>(u"轮播保存数据按钮")->text(), u"保存数据"_qs);
}

TEST_F(CarouselTest, TextTheFileCannotHoldIsNotSaved) {
    fillCommon();
    setText(u"固定层内容编辑框", u"<p>限时 😀</p>"_qs);
    click(u"轮播保存数据按钮");
    EXPECT_EQ(messages.texts(), QStringList{u"“固定层内容”里有无法保存的字符（如表情符号），请删去后再保存"_qs});
    EXPECT_EQ(page(), 1);
    EXPECT_FALSE(QFile::exists(dataDir.filePath(u"数据保存/lunbo1.ini"_qs)));

    setText(u"固定层内容编辑框", u"<p>限时</p>"_qs);
    setText(u"海报链接编辑框2", u"https://shop.example/😀"_qs);
    messages.messages.clear();
    click(u"轮播保存数据按钮");
    EXPECT_EQ(messages.texts(), QStringList{u"“链接2”里有无法保存的字符（如表情符号），请删去后再保存"_qs});
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(focused(u"海报链接编辑框2"));
    EXPECT_FALSE(QFile::exists(dataDir.filePath(u"数据保存/lunbo1.ini"_qs)));
}

TEST_F(CarouselTest, DataFolderThatIsAFileSaysSavingFailed) {
    // Works as root too: the folder cannot be made where a file of that name stands.
    QFile blocker(dataDir.filePath(u"数据保存"_qs));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fillCommon();
    click(u"轮播保存数据按钮");
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.last().startsWith(u"保存数据失败！"_qs));
    EXPECT_EQ(control<QPushButton>(u"轮播保存数据按钮")->text(), u"保存数据"_qs);
}

} // namespace
