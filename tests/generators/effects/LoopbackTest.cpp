// Every remote-template tool of this folder against a template server on loopback: the shipped
// template filled as a seller would, a server that is down and one that answers 404.
#include "common/LoopbackServer.h"
#include "common/WindowFixture.h"
#include "generators/effects/CarouselWindow.h"
#include "generators/effects/MouseSlideViewWindow.h"
#include "generators/effects/SwitchLightsWindow.h"
#include "generators/effects/UpDownFloatWindow.h"
#include "net/NetServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace vorlik;
using vorlik::testing::LoopbackServer;

namespace {

// One tool run as data: open builds the window, fill sets the form, and button names what to
// click. The values set by fill decide which template the window requests, so path has to agree
// with them. The strings in expected are searched in the whole snippet, those in leftovers only
// after the first tag's opening part.
struct ToolCase {
    const char* name;
    // The caller owns the returned window. It is built on the given services, which therefore have
    // to outlive it.
    std::function<ToolWindow*(Services&)> open;
    std::function<void(QWidget*)> fill;
    const char16_t* button;
    // Serves twice: as the file's place below the shipped content folder and as the request target
    // the server must see.
    QByteArray path;
    QString success;
    QStringList expected;  // pieces the filled snippet holds
    QStringList leftovers; // template words that must all be gone
};

// Tries a single-line box first and falls back to a multi-line one, so a case need not know which
// kind it fills. The name must belong to one of the two.
void set(QWidget* w, const QString& name, const QString& text) {
    if (auto* line = w->findChild<QLineEdit*>(name))
        line->setText(text);
    else
        w->findChild<QPlainTextEdit*>(name)->setPlainText(text);
}
// setChecked emits toggled but not clicked, so the form has to react to the state change and not
// to a click.
void pick(QWidget* w, const QString& radio) {
    w->findChild<QRadioButton*>(radio)->setChecked(true);
}

// Created on the first call and removed when the static is destroyed at program exit. All carousel
// windows, in both tests, get this same path.
QTemporaryDir& dataDir() {
    static QTemporaryDir dir;
    return dir;
}

// Builds a new list on each call. The lambdas capture nothing, and no window exists until open is
// called.
QList<ToolCase> cases() {
    return {
        {"carousel thumbnails",
         [](Services& s) { return new effects::CarouselWindow(s, dataDir().path()); },
         [](QWidget* w) {
             set(w, u"轮播宽度编辑框"_qs, u"950"_qs);
             set(w, u"轮播高度编辑框"_qs, u"400"_qs);
             // Only three slides are filled and no slide count or thumbnail style is picked, yet
             // the path is the three-slide thumbnail template: that is the form's starting choice.
             // Interval 5 and duration 0.5 are starting values too.
             for (int i = 1; i <= 3; ++i) {
                 set(w, u"图片地址编辑框%1"_qs.arg(i), u"https://img.example/s%1.jpg"_qs.arg(i));
                 set(w, u"海报链接编辑框%1"_qs.arg(i), u"https://shop.example/%1"_qs.arg(i));
             }
             // Fade must replace the template's scrollx, which is why scrollx is among this case's
             // leftovers. The squares case keeps that effect and expects it instead.
             pick(w, u"渐变轮播单选框"_qs);
             pick(w, u"箭头不显示单选框"_qs);
         },
         u"点击生成轮播按钮1",
         "/ruanjian/1.9/lunbo3_suoluetu.txt",
         u"快放到店铺看看效果吧！"_qs,
         {u"margin-left:-475px;width:950px;height:400px;"_qs, u"height:55px;"_qs, u"height=\"55\""_qs,
          u"'effect':'fade'"_qs, u"display:none;position:absolute;left:12px"_qs, u"'interval':5,'duration':0.5"_qs,
          u"src=\"https://img.example/s3.jpg\""_qs, u"solid #ffffff"_qs},
         {u"宽度"_qs, u"高度"_qs, u"颜色"_qs, u"偏移值"_qs, u"scrollx"_qs, u"是否显示"_qs, u"固定层"_qs, u"图片"_qs,
          u"链接"_qs, u"时间"_qs, u"速度"_qs}},
        {"carousel squares with fixed layer",
         [](Services& s) { return new effects::CarouselWindow(s, dataDir().path()); },
         [](QWidget* w) {
             set(w, u"轮播宽度编辑框"_qs, u"1920"_qs);
             set(w, u"轮播高度编辑框"_qs, u"600"_qs);
             for (int i = 1; i <= 5; ++i) {
                 set(w, u"图片地址编辑框%1"_qs.arg(i), u"s%1.jpg"_qs.arg(i));
                 set(w, u"海报链接编辑框%1"_qs.arg(i), u"l%1"_qs.arg(i));
             }
             // These two picks select the five-slide squares template named in path.
             pick(w, u"五屏单选框"_qs);
             pick(w, u"方块轮播单选框"_qs);
             // Turns the fixed layer on, expected as display:block. The layer takes the carousel's
             // height, 600, and its distance 475 becomes margin-right from the middle.
             w->findChild<QCheckBox*>(u"固定层选择框1"_qs)->setChecked(true);
             set(w, u"固定层宽度编辑框"_qs, u"200"_qs);
             set(w, u"固定层距离中间编辑框"_qs, u"475"_qs);
             set(w, u"固定层内容编辑框"_qs, u"<img src=\"coupon.png\">"_qs);
         },
         u"点击生成轮播按钮1",
         "/ruanjian/1.9/lunbo5_fangxing.txt",
         u"快放到店铺看看效果吧！"_qs,
         {u"margin-left:-960px;width:1920px;height:600px;"_qs, u"'effect':'scrollx'"_qs, u"display:block;"_qs,
          u"height:600px;border:0;padding:0;left:auto;z-index:99;top:0px;right:50%;margin-right:475px;\"><img src=\"coupon.png\">"_qs,
          u"src=\"s5.jpg\""_qs},
         {u"宽度"_qs, u"高度"_qs, u"颜色"_qs, u"偏移值"_qs, u"是否显示"_qs, u"固定层"_qs, u"图片"_qs, u"链接"_qs,
          u"时间"_qs, u"速度"_qs}},
        {"switch lights 950",
         [](Services& s) { return new effects::SwitchLightsWindow(s); },
         [](QWidget* w) {
             pick(w, u"淘宝店铺950单选框"_qs);
             // Same-window links must turn every _blank into _self, so _blank is listed as a
             // leftover.
             pick(w, u"本窗口单选框"_qs);
             for (int i = 1; i <= 6; ++i) {
                 set(w, u"开关图片地址编辑框%1"_qs.arg(i), u"p%1.jpg"_qs.arg(i));
                 set(w, u"开关链接地址编辑框%1"_qs.arg(i), u"l%1"_qs.arg(i));
             }
         },
         u"点击生成开头灯按钮1",
         "/ruanjian/1.9/tb_kaiguandeng950.txt",
         u"生成并复制成功！"_qs,
         {u"width:950px;height:500px;"_qs, u"background:#000000;opacity:0.3;"_qs, u"target=\"_self\""_qs,
          u"'trigger':'.vorlik_guandeng_"_qs},
         {u"开灯颜色"_qs, u"透明度"_qs, u"图片地址"_qs, u"链接地址"_qs, u"弹出CLASS"_qs, u"_blank"_qs}},
        {"up-down float 750",
         [](Services& s) { return new effects::UpDownFloatWindow(s); },
         [](QWidget* w) {
             // Has to be chosen here, while the 950 case below relies on 950 being the starting
             // width. As 750 replaces only -505px, the leftover check also demands that no bare
             // -505 remains in the shipped template's body.
             w->findChild<QComboBox*>(u"浮动宽度组合框"_qs)->setCurrentText(u"750"_qs);
             set(w, u"浮动高度编辑框"_qs, u"300"_qs);
         },
         u"点击生成自动浮动按钮",
         "/ruanjian/1.9/fudong_taobao.txt",
         u"放到店铺看看吧！\r\n注意:此效果仅限淘宝！"_qs,
         // The offset is a declaration of its own: "auto" gives valid CSS, the float centred in the module.
         {u"width:750px;height:300px;margin:0 auto;"_qs, u"'autoplay':true,'interval':1,"_qs,
          u"<a href=\"#\" target=\"_blank\">"_qs},
         {u"浮动"_qs, u"停留时间"_qs, u"-505"_qs, u"false"_qs, u"calc("_qs}},
        {"up-down float 950",
         [](Services& s) { return new effects::UpDownFloatWindow(s); },
         [](QWidget* w) { set(w, u"浮动高度编辑框"_qs, u"300"_qs); },
         u"点击生成自动浮动按钮",
         "/ruanjian/1.9/fudong_taobao.txt",
         u"放到店铺看看吧！\r\n注意:此效果仅限淘宝！"_qs,
         {u"width:950px;height:300px;margin:0 -475px;"_qs, u"display:flex;justify-content:center;"_qs},
         {u"浮动"_qs, u"停留时间"_qs, u"-505"_qs, u"calc("_qs}},
        {"mouse-slide view 790",
         [](Services& s) { return new effects::MouseSlideViewWindow(s); },
         [](QWidget* w) {
             // 790 gives offset 395 and strips of 112, a seventh rounded down. The pictures are
             // not filled, so the expected seventh file name is the window's own starting value.
             w->findChild<QComboBox*>(u"视图宽度组合框"_qs)->setCurrentText(u"790"_qs);
             set(w, u"视图高度编辑框"_qs, u"450"_qs);
         },
         u"点击生成鼠滑旋转视图按钮",
         "/ruanjian/1.9/shuhuashitu180.txt",
         u"生成并复制成功！"_qs,
         {u"margin-left:-395px;width:790px;height:450px;"_qs, u"float:left;width:112px;height:450px;"_qs,
          u"<a href=\"#\""_qs, u"shitu_jiaodu7.jpg"_qs},
         {u"视图"_qs, u"总链接"_qs, u"偏移值"_qs, u"触点宽度"_qs, u"图片地址"_qs}},
    };
}

// The path begins with a slash and is appended directly to the content folder. If the file can't
// be opened, the test is marked failed but goes on with an empty template.
QByteArray shipped(const QByteArray& path) {
    QFile file(QStringLiteral(VORLIK_SERVER_CONTENT) + QString::fromLatin1(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.constData();
    return file.readAll();
}

// Runs one generation against `base` and returns the window's messages.
QStringList generateAgainst(const ToolCase& c, const QString& base) {
    platform::MessageRecorder messages;
    net::NetServices services(base);
    // Declared before the window so that it is destroyed after it.
    std::unique_ptr<ToolWindow> window(c.open(services));
    window->show();
    c.fill(window.get());
    // The spy has to exist before the click, or a quick finish could be missed.
    QSignalSpy done(window.get(), &ToolWindow::backgroundWorkDone);
    auto* button = window->findChild<QPushButton*>(QString::fromUtf16(c.button));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(button->isEnabled()) << c.name; // off while the fetch runs
    EXPECT_TRUE(done.wait(15000)) << c.name;
    EXPECT_TRUE(button->isEnabled()) << c.name;
    return messages.texts();
}

TEST(EffectsLoopback, ShippedTemplatesFillCompletely) {
    for (const ToolCase& c : cases()) {
        LoopbackServer server;
        server.route(c.path, LoopbackServer::response(200, shipped(c.path)));
        // A marker that replaces the previous case's snippet, so old text can't satisfy the checks
        // below.
        QGuiApplication::clipboard()->setText(u"before"_qs);
        EXPECT_EQ(generateAgainst(c, server.base()), QStringList{c.success}) << c.name;
        // Proves that the form's choices led to the intended template. The server is new for each
        // case, so the last request can't come from another one.
        EXPECT_EQ(LoopbackServer::targetOf(server.lastRequest()), c.path) << c.name;
        const QString code = QGuiApplication::clipboard()->text();
        for (const QString& piece : c.expected)
            EXPECT_TRUE(code.contains(piece)) << c.name << ": " << piece.toStdString() << "\n" << code.toStdString();
        // The signature in data-title names the tool in words; everything else must be filled.
        const QString body = code.mid(code.indexOf(u"\">"_qs));
        // If the snippet has no such tag end, indexOf gives -1 and mid returns the whole text, so
        // the words are then searched everywhere.
        for (const QString& word : c.leftovers)
            EXPECT_FALSE(body.contains(word)) << c.name << ": " << word.toStdString();
    }
}

TEST(EffectsLoopback, DownOrMissingTemplateChangesNothing) {
    QString downBase;
    {
        LoopbackServer gone; // its port is free again once it is gone
        downBase = gone.base();
    }
    LoopbackServer missing; // 404 for every path
    for (const ToolCase& c : cases()) {
        // A refused connection and a 404 must end alike: work reported done, button enabled again,
        // one message, clipboard untouched. Six cases against two bases make twelve runs.
        for (const QString& base : {downBase, missing.base()}) {
            QGuiApplication::clipboard()->setText(u"before"_qs);
            EXPECT_EQ(generateAgainst(c, base), QStringList{Outcome::kTemplateUnavailable}) << c.name;
            EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_qs) << c.name;
        }
    }
}

} // namespace
