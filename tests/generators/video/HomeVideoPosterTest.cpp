/*
 * Tests the window that fills eight text boxes into an HTML template for a poster with a Flash
 * video and copies the result. The tests fill the boxes, press a button and then read the recorded
 * messages, the focus and the clipboard. Checks run in the order of the boxes and stop at the
 * first problem, which leaves the clipboard as it was. The table of box names gives that order,
 * and the lists of values and prompts rely on it.
 */
#include "common/FakeServices.h"
#include "common/WindowFixture.h"
#include "generators/video/HomeVideoPosterWindow.h"
#include "vorlik/BuildConfig.h"

using namespace vorlik;

namespace {

// The order matters: fillAll takes its values in this order and the prompts are matched by index,
// so a new box must be added in the same place everywhere.
constexpr const char16_t* kFields[] = {u"视频海报宽度编辑框", u"视频海报高度编辑框", u"视频宽度编辑框",
                                       u"视频高度编辑框",     u"视频顶部编辑框",     u"视频左边编辑框",
                                       u"视频海报地址编辑框", u"视频地址编辑框"};

class HomeVideoPosterTest : public vorlik::testing::WindowFixture<video::HomeVideoPosterWindow> {
protected:
    void SetUp() override { open(services); }
    // Fills the boxes in the order of kFields. QStringList::value gives an empty string past the
    // end, so a shorter list empties the remaining boxes.
    void fillAll(const QStringList& values) {
        for (int i = 0; i < 8; ++i)
            setText(kFields[i], values.value(i));
    }
    void generate() { click(u"生成视频代码按钮2"); }
};

TEST_F(HomeVideoPosterTest, WindowAsDesigned) {
    EXPECT_EQ(window->windowTitle(), u"首页视频海报"_qs);
    EXPECT_EQ(window->size(), QSize(501, 228)); // inside fitted to the controls
    // The first box has the focus as soon as the window opens, so typing can start there.
    EXPECT_TRUE(focused(u"视频海报宽度编辑框"));
}

TEST_F(HomeVideoPosterTest, ChecksInOrderWithTheirFocus) {
    // Prompt i belongs to kFields[i].
    const char16_t* prompts[] = {u"请输入海报宽度",     u"请输入海报高度",   u"请输入视频宽度", u"请输入视频高度",
                                 u"请输入视频顶部距离", u"请输入视频左距离", u"请输入海报地址", u"请输入视频地址"};
    // Field i is left empty, everything after it is filled: only the first gap is reported.
    for (int empty = 0; empty < 8; ++empty) {
        // The recorder keeps adding, so it is emptied in each pass to let the check below see
        // exactly one prompt.
        messages.messages.clear();
        for (int i = 0; i < 8; ++i)
            setText(kFields[i], i == empty ? QString() : u"1.swf"_qs);
        // The text 1.swf passes the check of the video address and is accepted in the size boxes
        // too, so the gap is the only thing left to report.
        generate();
        const QString prompt = QString::fromUtf16(prompts[empty]);
        ASSERT_EQ(messages.texts(), QStringList{prompt});
        EXPECT_EQ(messages.messages.first().caption, u"信息："_qs);
        // The cursor goes to the box that is missing, and the clipboard still holds the marker.
        EXPECT_TRUE(focused(kFields[empty])) << prompt.toStdString();
        EXPECT_EQ(clipboard(), kBefore) << prompt.toStdString();
    }
}

TEST_F(HomeVideoPosterTest, VideoAddressMustNameAFlashFile) {
    struct Case {
        QString address;
        bool accepted;
    };
    const Case cases[] = {
        {u"http://v.example/a.swf"_qs, true},
        {u"http://v.example/swf/clip.flv"_qs, true}, // "swf" anywhere will do
        {u"http://v.example/a.SWF"_qs, false},       // the test is on the lower-case word
        {u"http://v.example/a.mp4"_qs, false},
    };
    for (const Case& c : cases) {
        messages.messages.clear();
        // An accepted case leaves its code on the clipboard, so the marker is put back before the
        // next one.
        QGuiApplication::clipboard()->setText(kBefore);
        fillAll({u"1920"_qs, u"600"_qs, u"640"_qs, u"360"_qs, u"100"_qs, u"200"_qs, u"http://p.example/a.jpg"_qs,
                 c.address});
        generate();
        // Accepted or not, one press shows one message, and first() below needs it to exist.
        ASSERT_EQ(messages.messages.size(), 1) << c.address.toStdString();
        const Message& shown = messages.messages.first();
        if (c.accepted) {
            EXPECT_TRUE(clipboard().contains(u"src=\""_qs + c.address + u'"')) << c.address.toStdString();
            continue;
        }
        EXPECT_EQ(shown.text, u"您的视频地址不是SWF后缀链接哦！"_qs);
        EXPECT_EQ(shown.caption, u"警告！"_qs);
        EXPECT_EQ(shown.icon, MessageIcon::Critical);
        // A rejected address is removed and its box gets the focus for another try, while the
        // other boxes keep their text.
        EXPECT_TRUE(control(u"视频地址编辑框")->text().isEmpty());
        EXPECT_TRUE(focused(u"视频地址编辑框"));
        EXPECT_EQ(control(u"视频海报地址编辑框")->text(), u"http://p.example/a.jpg"_qs);
        EXPECT_EQ(clipboard(), kBefore);
    }
}

TEST_F(HomeVideoPosterTest, GeneratesTheFullTemplate) {
    // A poster narrower than 1920 still sits at the fixed -960px; field texts go in as typed.
    fillAll({u"990"_qs, u"540"_qs, u"480"_qs, u"270"_qs, u" 40"_qs, u"abc"_qs, u"http://p.example/poster.jpg"_qs,
             u"http://v.example/clip.swf"_qs});
    generate();
    // Only the host of the configured address is used; the template brings its own path.
    const QString flashHost = QUrl(QString::fromUtf8(config::kFlashSite)).host();
    const QString expected =
        u"<div data-title=\"Vorlik海报视频代码生成器 QQ"_qs + QString::fromUtf8(config::kContactNumber) +
        u"\" style=\"height:540px;\">\r\n"
        "   <div class=\"footer-more-trigger sn-simple-logo\" "
        "style=\"width:990px;height:540px;left:50%;top:auto;border:none;padding:0;\">\r\n"
        "      <div class=\"footer-more-trigger sn-simple-logo\" "
        "style=\"width:990px;height:540px;left:-960px;top:auto;border:none;padding:0;background:url(http://p.example/"
        "poster.jpg);\">\r\n"
        "         <div style=\"width:480px;height:270px;margin-left:abcpx;margin-top: 40px;\">\r\n"
        "            <embed allowscriptaccess=\"never\" flashvars=\"scene=taobao_shop\" width=\"480\" height=\"270\" pluginspage=\"http://"_qs +
        flashHost +
        u"/go/getflashplayer\" quality=\"high\" src=\"http://v.example/clip.swf\" "
        u"type=\"application/x-shockwave-flash\" wmode=\"transparent\">\r\n"
        "            </embed>\r\n"
        "         </div>\r\n"
        "      </div>\r\n"
        "   </div>\r\n"
        "</div>\r\n"_qs;
    // QUrl gives an empty host for an address it cannot split, such as one without a scheme. The
    // comparison alone could then pass with a broken player link on both sides.
    EXPECT_FALSE(flashHost.isEmpty());
    EXPECT_EQ(clipboard(), expected);
    EXPECT_EQ(messages.texts(), QStringList{u"生成并复制成功！快CTRL+V粘贴到店铺吧！"_qs});

    // Each generation starts from the untouched template.
    QGuiApplication::clipboard()->clear();
    // Had the first run filled the stored template itself, no placeholders would be left for this
    // one. Clearing the clipboard shows that the text was copied again.
    generate();
    EXPECT_EQ(clipboard(), expected);
}

TEST_F(HomeVideoPosterTest, LongerWordsAreFilledBeforeTheWordsInsideThem) {
    // "视频海报宽度" holds "视频宽度": the poster width must not turn into video width + "海报".
    fillAll({u"W"_qs, u"H"_qs, u"w"_qs, u"h"_qs, u"t"_qs, u"l"_qs, u"P"_qs, u"V.swf"_qs});
    generate();
    EXPECT_TRUE(clipboard().contains(u"style=\"width:Wpx;height:Hpx;left:50%"_qs)) << clipboard().toStdString();
    EXPECT_TRUE(clipboard().contains(u"background:url(P);"_qs));
    EXPECT_TRUE(clipboard().contains(u"src=\"V.swf\""_qs));
}

TEST_F(HomeVideoPosterTest, VideoBoxEmptiedOnPressAndClearEmptiesEverything) {
    fillAll({u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"8.swf"_qs});
    // A click on the video box alone removes its text, ready for a new address to be pasted.
    QTest::mouseClick(control(u"视频地址编辑框"), Qt::LeftButton);
    EXPECT_TRUE(control(u"视频地址编辑框")->text().isEmpty());
    EXPECT_EQ(control(u"视频海报地址编辑框")->text(), u"7"_qs); // other boxes keep their text on a click
    QTest::mouseClick(control(u"视频海报地址编辑框"), Qt::LeftButton);
    EXPECT_EQ(control(u"视频海报地址编辑框")->text(), u"7"_qs);

    click(u"清除视频代码按钮1");
    // Runs over the same table that filled the boxes, so a box added there is checked here too.
    for (const char16_t* field : kFields)
        EXPECT_TRUE(control(field)->text().isEmpty()) << QString::fromUtf16(field).toStdString();
    EXPECT_TRUE(focused(u"视频海报宽度编辑框"));
}

TEST_F(HomeVideoPosterTest, UploadButtonOpensTheVideoSite) {
    platform::BrowserRecorder browser;
    click(u"点击上传视频按钮2");
    // The recorder takes the address in place of a real browser, so the test can compare it with
    // the configured one.
    EXPECT_EQ(browser.opened, QStringList{QString::fromUtf8(config::kVideoUploadSite)});
    EXPECT_TRUE(messages.messages.isEmpty());
}

} // namespace
