#pragma once

// The values the "both paths" test enters into every tool, shared with other tests that go over the tool
// table with them (the live preview's).
#include "common/LoopbackTemplates.h"
#include "common/Pictures.h"
#include "generators/widgets/MobileCouponLink.h"
#include "platform/Paths.h"
#include "vorlik/BuildConfig.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace vorlik::testing {

// How the seller puts a value into a text box. Check boxes, radio buttons ("1"/"0") and combo boxes
// (an item text) are clicked or chosen whatever is given here.
enum class How {
    Type,  // click into the box, select all, type the value
    Paste, // click into the box, select all, paste the value from the clipboard
    Lines, // click into the box, select all, type the value's lines with Enter between them
    Drop,  // drop the files named one a line onto the window (the box lists what the window was given)
};

struct Entry {
    QString control;
    QString value;
    How how = How::Type;
};

// What both paths give for a case.
enum class Result {
    Copied,    // the snippet: on the clipboard, on standard output
    Refused,   // nothing copied, the message shown; the command line says it on standard error, exit 1
    Unchanged, // nothing to change: nothing copied, a message says so; the command line prints nothing
               // and says it on standard error, exit 0
};

struct Case {
    QList<Entry> entries;
    QString button; // objectName of the action button; empty: the first one
    Result result = Result::Copied;
};

struct ToolRow {
    QString tool; // caption, as on the command line
    QList<Case> cases;
    QList<std::pair<QString, QByteArray>> pages = {}; // marketplace pages the tool reads, by address
    // Tools that write files instead of copying (picture downloader, code preview): both paths must say
    // the same, the window in its messages, the command line on standard output.
    bool copies = true;
};

inline const QString kShop = u"https://shop123.taobao.com/"_qs;
inline const QString kItem = u"https://item.taobao.com/item.htm?id=12345"_qs;
inline const QString kTmallItem = u"https://detail.tmall.com/item.htm?id=67890"_qs;
inline const QByteArray kShopPage = "<script>g_config={shopId=456;};</script><a href=\"//x?userId=789\">";
inline const QByteArray kItemPage = "<script>var g={itemId:\"12345\"};</script>";
inline const QByteArray kTmallItemPage = "{\"brandId\":\"3344\",\"brandSiteId\":\"1\"}";

// The hot-spot editor loads its picture to learn its size.
inline const QString kHotSpotPicture = u"https://img.example.com/hotspot.png"_qs;
inline const QString kHotSpotCode =
    u"<img src=\"https://img.example.com/hotspot.png\" usemap=\"#m\">\r\n<map name=\"m\">\r\n"
    "<area shape=\"rect\" coords=\"10,20,110,70\" href=\"item.taobao.com/item.htm?id=1\" target=\"_blank\" title=\"甲\">\r\n"
    "<area shape=\"circle\" coords=\"5,5,5\" href=\"https://a.example/\">\r\n"
    "<area shape=\"rect\" coords=\"200,100,300,200\" href=\"https://shop.example/\">\r\n</map>"_qs;

// The slicer's long picture: bands of text and plain gaps, as a file the seller drops on the window.
inline const QString& kSlicerPicture() {
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(u"详情页.png"_qs);
        madePicture(200, {{900, true}, {20, false}, {700, true}, {16, false}, {900, true}}).save(file);
        return file;
    }();
    return path;
}

inline const QString kPastedCrLf = u"<div class=\"a\">\r\n  <p>第一行</p>\r\n\r\n  <p>第二行</p>\r\n</div>"_qs;
inline const QString kTypedLines = u"<p>甲</p>\n<p>乙</p>\n\n<p>丙</p>"_qs;

// One row per tool, each case a generation both paths run. Values in the order the seller enters them.
inline const QList<ToolRow>& rows() {
    static const QList<ToolRow> table = {
        {u"通用全屏代码"_qs,
         {{{{u"宽度编辑框1"_qs, u"1920"_qs},
            {u"高度编辑框2"_qs, u"600"_qs},
            {u"全屏代码内容编辑框"_qs, kPastedCrLf, How::Paste}}},
          {{{u"宽度编辑框1"_qs, u"990"_qs},
            {u"高度编辑框2"_qs, u"300"_qs},
            {u"消除间距"_qs, u"10"_qs},
            {u"全屏代码内容编辑框"_qs, kTypedLines, How::Lines}}},
          // The seller's HTML comes out as typed, placeholder words and all.
          {{{u"宽度编辑框1"_qs, u"1920"_qs},
            {u"高度编辑框2"_qs, u"600"_qs},
            {u"消除间距"_qs, u"5"_qs},
            {u"全屏代码内容编辑框"_qs, u"<p>行间距 偏移值 宽度</p>"_qs, How::Paste}}}}},
        {u"首页视频海报"_qs,
         {{{{u"视频海报宽度编辑框"_qs, u"1920"_qs},
            {u"视频海报高度编辑框"_qs, u"700"_qs},
            {u"视频宽度编辑框"_qs, u"640"_qs},
            {u"视频高度编辑框"_qs, u"360"_qs},
            {u"视频顶部编辑框"_qs, u"120"_qs},
            {u"视频左边编辑框"_qs, u"300"_qs},
            {u"视频海报地址编辑框"_qs, u"https://img.example.com/poster.jpg"_qs},
            {u"视频地址编辑框"_qs, u"https://video.example.com/v/1.swf"_qs}}}}},
        {u"多层固定背景"_qs,
         {{{{u"二屏固定背景单选框"_qs, u"1"_qs},
            {u"第一屏宽度编辑框"_qs, u"1920"_qs},
            {u"第一屏高度编辑框"_qs, u"800"_qs},
            {u"第一屏背景编辑框"_qs, u"https://img.example.com/1.jpg"_qs},
            {u"第一屏内容编辑框"_qs, kPastedCrLf, How::Paste},
            {u"第二屏宽度编辑框"_qs, u"1920"_qs},
            {u"第二屏高度编辑框"_qs, u"600"_qs},
            {u"第二屏背景编辑框"_qs, u"https://img.example.com/2.jpg"_qs},
            {u"第二屏内容编辑框"_qs, kTypedLines, How::Lines}}},
          // Every radio of the group set, the chosen one last; contents with everyday and later words.
          {{{u"一屏固定背景单选框"_qs, u"0"_qs},
            {u"二屏固定背景单选框"_qs, u"0"_qs},
            {u"三屏固定背景单选框"_qs, u"0"_qs},
            {u"四屏固定背景单选框"_qs, u"1"_qs},
            {u"第一屏宽度编辑框"_qs, u"1920"_qs},
            {u"第一屏高度编辑框"_qs, u"800"_qs},
            {u"第一屏背景编辑框"_qs, u"https://img.example.com/1.jpg"_qs},
            {u"第一屏内容编辑框"_qs, u"<p>文字居中 宽度2 第二屏内容</p>"_qs, How::Paste},
            {u"第二屏宽度编辑框"_qs, u"990"_qs},
            {u"第二屏高度编辑框"_qs, u"600"_qs},
            {u"第二屏背景编辑框"_qs, u"https://img.example.com/2.jpg"_qs},
            {u"第二屏内容编辑框"_qs, u"<p>2</p>"_qs},
            {u"第三屏宽度编辑框"_qs, u"1920"_qs},
            {u"第三屏高度编辑框"_qs, u"500"_qs},
            {u"第三屏背景编辑框"_qs, u"https://img.example.com/3.jpg"_qs},
            {u"第三屏内容编辑框"_qs, u"<p>3</p>"_qs},
            {u"第四屏宽度编辑框"_qs, u"1920"_qs},
            {u"第四屏高度编辑框"_qs, u"400"_qs},
            {u"第四屏背景编辑框"_qs, u"https://img.example.com/4.jpg"_qs},
            {u"第四屏内容编辑框"_qs, u"<p>4</p>"_qs}}}}},
        {u"消除热点边框"_qs,
         {{{{u"热点编辑框2"_qs,
             u"<map name=\"m\">\r\n<area shape=\"rect\" coords=\"0,0,10,10\" href=\"#\">\r\n</map>"_qs, How::Paste}}},
          {{{u"热点编辑框2"_qs, u"<map name=\"m\">\n<area shape=\"rect\" coords=\"0,0,10,10\" href=\"#\">\n</map>"_qs,
             How::Lines}}}}},
        {u"消除模块间隙"_qs,
         {{{{u"宽度编辑框1"_qs, u"950"_qs},
            {u"高度编辑框2"_qs, u"400"_qs},
            {u"消除上间距"_qs, u"10"_qs},
            {u"内容编辑框1"_qs, kPastedCrLf, How::Paste}}},
          {{{u"宽度编辑框1"_qs, u"950"_qs},
            {u"高度编辑框2"_qs, u"400"_qs},
            {u"消除下间距"_qs, u"20"_qs},
            {u"内容编辑框1"_qs, u"<p>行间距 下间隙 宽度</p>"_qs, How::Paste}}}}},
        {u"固定背景代码"_qs, {{{{u"固定背景图片编辑框1"_qs, u"https://img.example.com/bg.jpg"_qs}}}}},
        {u"返回顶部代码"_qs, {{}}},
        {u"基础版店招全屏"_qs, {{{{u"页头背景图片编辑框1"_qs, u"https://img.example.com/sign.jpg"_qs}}}}},
        // The reactions of the controls: auto-play and the style rewrite the video address, and an
        // emptied distance comes back as 100 with its message.
        {u"通用轮播代码"_qs,
         {{{// Ticking the fixed layer makes it follow the carousel's height as it is typed.
            {u"固定层选择框1"_qs, u"1"_qs},
            {u"固定层宽度编辑框"_qs, u"190"_qs},
            {u"固定层距离中间编辑框"_qs, u"500"_qs},
            {u"固定层内容编辑框"_qs, kPastedCrLf, How::Paste},
            {u"轮播宽度编辑框"_qs, u"950"_qs},
            {u"轮播高度编辑框"_qs, u"400"_qs},
            {u"图片地址编辑框1"_qs, u"https://img.example.com/1.jpg"_qs},
            {u"海报链接编辑框1"_qs, kItem},
            {u"图片地址编辑框2"_qs, u"https://img.example.com/2.jpg"_qs},
            {u"海报链接编辑框2"_qs, kItem},
            {u"图片地址编辑框3"_qs, u"https://img.example.com/3.jpg"_qs},
            {u"海报链接编辑框3"_qs, kItem}}},
          // Square blocks, two slides, arrows hidden, a cross-fade and half a pixel of offset.
          {{{u"方块轮播单选框"_qs, u"1"_qs},
            {u"两屏单选框"_qs, u"1"_qs},
            {u"箭头不显示单选框"_qs, u"1"_qs},
            {u"渐变轮播单选框"_qs, u"1"_qs},
            {u"轮播宽度编辑框"_qs, u"951"_qs},
            {u"轮播高度编辑框"_qs, u"500"_qs},
            {u"图片地址编辑框1"_qs, u"https://img.example.com/1.jpg"_qs, How::Paste},
            {u"海报链接编辑框1"_qs, kItem},
            {u"图片地址编辑框2"_qs, u"https://img.example.com/2.jpg"_qs},
            {u"海报链接编辑框2"_qs, kItem}}},
          // The fixed layer's HTML comes out as typed; time and speed go in as plain numbers.
          {{{u"固定层选择框1"_qs, u"1"_qs},
            {u"固定层宽度编辑框"_qs, u"190"_qs},
            {u"固定层距离中间编辑框"_qs, u"500"_qs},
            {u"固定层内容编辑框"_qs, u"<p>活动时间：限时速度 图片1</p>"_qs, How::Paste},
            {u"两屏单选框"_qs, u"1"_qs},
            {u"轮播时间编辑框"_qs, u" +8"_qs},
            {u"轮播宽度编辑框"_qs, u"950"_qs},
            {u"轮播高度编辑框"_qs, u"400"_qs},
            {u"图片地址编辑框1"_qs, u"https://img.example.com/1.jpg"_qs},
            {u"海报链接编辑框1"_qs, kItem},
            {u"图片地址编辑框2"_qs, u"https://img.example.com/2.jpg"_qs},
            {u"海报链接编辑框2"_qs, kItem}}},
          // A time that is not a number would stop the carousel on the page.
          {{{u"轮播宽度编辑框"_qs, u"950"_qs}, {u"轮播高度编辑框"_qs, u"400"_qs}, {u"轮播时间编辑框"_qs, u"5秒"_qs}},
           QString(),
           Result::Refused}}},
        {u"二维码/收藏"_qs,
         {{{{u"收藏二维码店铺编辑框1"_qs, kShop}}, u"复制店铺收藏按钮1"_qs},
          {{{u"收藏二维码店铺编辑框1"_qs, kShop}}, u"复制店铺二维码按钮1"_qs},
          {{{u"天猫收藏单选框1"_qs, u"1"_qs}, {u"收藏二维码宝贝编辑框3"_qs, kItem}}, u"复制宝贝收藏按钮2"_qs},
          {{{u"二维码大小编辑框1"_qs, u"120"_qs}, {u"收藏二维码宝贝编辑框3"_qs, kItem}}, u"复制宝贝二维码按钮2"_qs}},
         {{kShop, kShopPage}, {kItem, kItemPage}}},
        {u"天猫品牌关注"_qs,
         {{{{u"关注天猫店铺链接1"_qs, kTmallItem},
            {u"关注按钮图片链接2"_qs, u"https://img.example.com/follow.png"_qs}}}},
         {{kTmallItem, kTmallItemPage}}},
        {u"旺旺代码生成"_qs, {{{{u"在线旺旺风格单选框2"_qs, u"1"_qs}, {u"阿里旺旺账号编辑框1"_qs, u"店主小王"_qs}}}}},
        {u"图文滚动代码"_qs,
         {{{{u"滚动宽度编辑框"_qs, u"950"_qs},
            {u"滚动高度编辑框"_qs, u"30"_qs},
            {u"滚动速度编辑框"_qs, u"3"_qs},
            {u"从左到右单选框"_qs, u"1"_qs},
            {u"滚动代码内容编辑框"_qs, kTypedLines, How::Lines}}}}},
        {u"淘宝留言板"_qs,
         {{{{u"留言宽度编辑框"_qs, u"950"_qs},
            {u"留言高度编辑框"_qs, u"500"_qs},
            {u"留言板店铺链接编辑框6"_qs, kShop}}}},
         {{kShop, kShopPage}}},
        {u"添加购物车"_qs,
         {{{{u"购物车宝贝编辑框1"_qs, kItem}, {u"购物车图片编辑框2"_qs, u"https://img.example.com/cart.png"_qs}}},
          // Addresses without a link tag: nothing to add the trigger to, nothing copied.
          {{{u"批量添加购物车编辑框1"_qs, kItem + u"\r\n"_qs + kItem, How::Paste}},
           u"购物车代码生成按钮2"_qs,
           Result::Unchanged},
          {{{u"批量添加购物车编辑框1"_qs, u"<p>\r\n<a href=\"1\">一</a>\r\n<a href=\"2\">二</a>\r\n</p>"_qs,
             How::Paste}},
           u"购物车代码生成按钮2"_qs},
          // Only link tags, one class attribute.
          {{{u"批量添加购物车编辑框1"_qs,
             u"<map><area shape=\"rect\" href=\"1\"></map><abbr>x</abbr><A class=\"b\" href=\"2\">二</A>"_qs,
             How::Paste}},
           u"购物车代码生成按钮2"_qs},
          {{{u"批量添加购物车编辑框1"_qs, u"<map><area shape=\"rect\" href=\"1\"></map>"_qs, How::Paste}},
           u"购物车代码生成按钮2"_qs,
           Result::Unchanged}}},
        {u"弹出层代码"_qs,
         {{{{u"弹出层宽度编辑框"_qs, u"300"_qs},
            {u"弹出层高度编辑框"_qs, u"200"_qs},
            {u"触点图片编辑框1"_qs, u"https://img.example.com/t.png"_qs},
            {u"弹出方位组合框"_qs, u"右方"_qs},
            {u"弹出X轴编辑框"_qs, u"10"_qs},
            {u"弹出层内容编辑框1"_qs, kPastedCrLf, How::Paste}}}}},
        {u"淘宝分享功能"_qs,
         {{{{u"分享按钮宽度编辑框"_qs, u"100"_qs},
            {u"分享按钮高度编辑框"_qs, u"30"_qs},
            {u"分享按钮图片编辑框"_qs, u"https://img.example.com/share.png"_qs},
            {u"分享地址编辑框"_qs, kItem}}},
          {{{u"分享按钮宽度编辑框"_qs, u"61"_qs},
            {u"分享按钮高度编辑框"_qs, u"26"_qs},
            {u"分享按钮图片编辑框"_qs, u"https://img.example.com/share.png"_qs},
            {u"分享地址编辑框"_qs, kItem + u"&from=\"x\""},
            {u"分享文案编辑框"_qs, u"店主说：\"超赞\"，it's great"_qs}}}}},
        {u"无线优惠券链接"_qs,
         {{{{u"PC端优惠劵链接编辑框1"_qs,
             u"https://taoquan.taobao.com/coupon/unify_apply.htm?sellerId=789&activityId=abc123"_qs}}},
          {{{u"PC端优惠劵链接编辑框1"_qs, widgets::MobileCouponLink::desktopPrefix() + u"sellerId=1&activityId=2",
             How::Paste}}},
          {{{u"PC端优惠劵链接编辑框1"_qs, widgets::MobileCouponLink::mobilePrefix() + u"sellerId=1", How::Paste}},
           QString(),
           Result::Unchanged}}},
        {u"添加倒计时"_qs, {{{{u"月编辑框"_qs, u"12"_qs}, {u"倒计时结束显示编辑框1"_qs, u"活动已结束"_qs}}}}},
        {u"开关灯效果"_qs,
         {{{{u"淘宝店铺950单选框"_qs, u"1"_qs},
            {u"开关图片地址编辑框1"_qs, u"https://img.example.com/1.jpg"_qs},
            {u"开关链接地址编辑框1"_qs, kItem},
            {u"开关图片地址编辑框2"_qs, u"https://img.example.com/2.jpg"_qs},
            {u"开关链接地址编辑框2"_qs, kItem},
            {u"开关图片地址编辑框3"_qs, u"https://img.example.com/3.jpg"_qs},
            {u"开关链接地址编辑框3"_qs, kItem},
            {u"开关图片地址编辑框4"_qs, u"https://img.example.com/4.jpg"_qs},
            {u"开关链接地址编辑框4"_qs, kItem},
            {u"开关图片地址编辑框5"_qs, u"https://img.example.com/5.jpg"_qs},
            {u"开关链接地址编辑框5"_qs, kItem},
            {u"开关图片地址编辑框6"_qs, u"https://img.example.com/6.jpg"_qs},
            {u"开关链接地址编辑框6"_qs, kItem}}}}},
        {u"自动上下浮动"_qs,
         {{{{u"浮动宽度组合框"_qs, u"750"_qs},
            {u"浮动高度编辑框"_qs, u"400"_qs},
            {u"是否自动浮动选择框"_qs, u"0"_qs}}},
          {{{u"浮动高度编辑框"_qs, u"400"_qs}, {u"浮动切换时间编辑框"_qs, u" +2"_qs}}},
          {{{u"浮动高度编辑框"_qs, u"400"_qs}, {u"浮动切换时间编辑框"_qs, u"1秒"_qs}}, QString(), Result::Refused}}},
        {u"鼠滑切换视图"_qs, {{{{u"视图宽度组合框"_qs, u"950"_qs}, {u"视图高度编辑框"_qs, u"500"_qs}}}}},
        {u"双11双12模块"_qs, {{{{u"天猫990单选框"_qs, u"1"_qs}, {u"狂欢价格编辑框1"_qs, u"59.00"_qs}}}}},
        // The button width follows the whole and input widths as they are typed.
        {u"店铺搜索框"_qs,
         {{{{u"搜索框整体宽度编辑框"_qs, u"300"_qs},
            {u"搜索框整体高度编辑框"_qs, u"32"_qs},
            {u"搜索店铺地址编辑框"_qs, kShop},
            {u"搜索框图片编辑框"_qs, u"https://img.example.com/search.png"_qs},
            {u"输入框宽度编辑框"_qs, u"240"_qs},
            {u"预设关键词编辑框"_qs, u"连衣裙"_qs},
            {u"选择字体组合框1"_qs, u"微软雅黑"_qs}}},
          // A Tmall shop typed without its "/"; a keyword with the template's own words in it.
          {{{u"搜索框整体宽度编辑框"_qs, u"300"_qs},
            {u"搜索框整体高度编辑框"_qs, u"32"_qs},
            {u"搜索店铺地址编辑框"_qs, u"https://abc."_qs + QString::fromUtf8(vorlik::config::kTmallDomain)},
            {u"搜索框图片编辑框"_qs, u"https://img.example.com/search.png"_qs},
            {u"输入框宽度编辑框"_qs, u"240"_qs},
            {u"预设关键词编辑框"_qs, u"多颜色大小可选"_qs}}}},
         {{kShop, kShopPage}}},
        {u"海报视频定位"_qs,
         {{{{u"自动播放视频选择框"_qs, u"1"_qs},
            {u"视频样式组合框"_qs, u"样式三"_qs},
            {u"视频距离海报左边编辑框"_qs, QString()},
            {u"视频距离海报顶边编辑框"_qs, u"80"_qs}}}}},
        {u"修复图片地址"_qs,
         {{{{u"修复图片地址源代码编辑框"_qs,
             u"<a href=\"//shop.example.com/\">\r\n<img src=\"//img.example.com/a.jpg_.webp\"></a>"_qs, How::Paste}}},
          {{{u"修复图片地址源代码编辑框"_qs, u"<div style=\"background:url(//img.example.com/b.png)\">\n</div>"_qs,
             How::Lines}}}}},
        {u"切片批量加链接"_qs,
         {{{{u"切片源代码编辑框"_qs, u"<tr>\r\n<td><img src=\"images/a_01.jpg\" alt=\"\"></td>\r\n</tr>"_qs,
             How::Paste}}},
          // Each link closed right after its picture tag, however it ends.
          {{{u"切片源代码编辑框"_qs, u"<td><img src=\"images/a_01.jpg\" alt=\"\" width=\"750\" /></td>"_qs, How::Paste}}},
          {{{u"切片源代码编辑框"_qs, u"<p>no pictures</p>"_qs, How::Paste}}, QString(), Result::Unchanged}}},
        {u"消除切片空隙"_qs,
         {{{{u"切片内容编辑框"_qs, u"<tr>\r\n<td colspan=\"2\"><img src=\"images/a_01.jpg\" alt=\"\"></td>\r\n</tr>"_qs,
             How::Paste}}}}},
        {u"切片一键换图"_qs,
         {{{{u"源切片代码内容编辑框1"_qs,
             u"<td><img src=\"images/a_01.jpg\"></td>\r\n<td><img src=\"images/a_02.jpg\"></td>"_qs, How::Paste},
            {u"图片空间代码编辑框2"_qs,
             u"<p><img src=\"https://img.example.com/x1.jpg\"><img src=\"https://img.example.com/x2.jpg\"></p>"_qs,
             How::Paste}}}}},
        {u"一键上传详情切片"_qs,
         {{{{u"一键源切片代码编辑框4"_qs, u"<td><img src=\"images/a_01.jpg\"></td>\r\n"_qs, How::Paste}}},
          {{{u"运行目录单选框1"_qs, u"1"_qs},
            {u"一键源切片代码编辑框4"_qs, u"<img src=\"images/b.jpg\">\n<p>x</p>"_qs, How::Lines}}}}},
        {u"获取店铺CSS"_qs,
         {{{{u"获取CSS店铺地址1"_qs, kShop}}}},
         {{kShop, "<a href=\"//www.Tmall.com\">\xb5\xea\xc6\xcc\xc9\xe8\xbc\xc6\xa3\xba<a>x</a>J_TShowForSeller"
                  "<link rel=\"stylesheet\" href=\"//" +
                      QByteArray(vorlik::config::kPictureServer)
                          .mid(QByteArray(vorlik::config::kPictureServer).indexOf("//") + 2) +
                      "/bao/uploaded/i1/shop.css\">"},
          {QString::fromUtf8(vorlik::config::kPictureServer) + u"/bao/uploaded/i1/shop.css"_qs,
           "#page #content .tshop-pbsm-shop-nav-ch a{color:red}\r\n#page #content .b{x:1}"}}},
        {u"一键下载主图"_qs,
         {{{{u"主图宝贝地址编辑框"_qs, kItem}}}},
         {{kItem, "itemId:\"12345\"><img data-src=\"//img.example.com/p1.jpg_50x50.jpg\"><img "
                  "data-src=\"//img.example.com/p2.jpg_50x50.jpg\">"},
          {u"http://img.example.com/p1.jpg"_qs, "JPEG1"}},
         false},
        // Areas pasted as image-map code; the picture's size is read from the picture.
        {u"图片热区"_qs,
         {{{{u"图片地址"_qs, kHotSpotPicture}, {u"导入热区代码编辑框"_qs, kHotSpotCode, How::Paste}}},
          {{{u"全屏选择框"_qs, u"1"_qs},
            {u"图片地址"_qs, kHotSpotPicture},
            {u"导入热区代码编辑框"_qs, kHotSpotCode, How::Paste}}},
          {{{u"图片地址"_qs, kHotSpotPicture},
            {u"导入热区代码编辑框"_qs, kHotSpotCode, How::Paste},
            {u"写法"_qs, u"百分比定位"_qs},
            {u"布局"_qs, u"店招950×150"_qs}}},
          // Imported code selects its first area: an anchor, whose code is copied.
          {{{u"图片地址"_qs, kHotSpotPicture},
            {u"导入热区代码编辑框"_qs,
             u"<img src=\"https://img.example.com/hotspot.png\" usemap=\"#m\"><map name=\"m\">"
             "<area shape=\"rect\" coords=\"1,2,30,40\" href=\"#floor2\"></map>"_qs,
             How::Paste}},
           u"复制锚点代码按钮"_qs}},
         {{kHotSpotPicture, pngPicture(400, 300)}}},
        {u"代码预览器"_qs, {{{{u"预览效果内容编辑框1"_qs, kPastedCrLf, How::Paste}}}}, {}, false},
        {u"长图切片"_qs,
         {{{{u"图片文件"_qs, kSlicerPicture(), How::Drop}}},
          {{{u"宽度组合框"_qs, u"750"_qs}, {u"PNG单选框"_qs, u"1"_qs}, {u"图片文件"_qs, kSlicerPicture(), How::Drop}}},
          {{}, {}, Result::Refused}}},
    };
    return table;
}

inline const ToolRow* rowFor(QStringView tool) {
    for (const ToolRow& r : rows())
        if (r.tool == tool)
            return &r;
    return nullptr;
}

// Tools that write files write them in a folder of the test's, never on the machine's own desktop or in
// the program's folder, for as long as this lives.
class TestFolders {
public:
    TestFolders() {
        platform::overrideDesktopDir(m_dir.filePath(u"desktop"_qs));
        platform::overrideProgramDir(m_dir.path());
    }
    ~TestFolders() {
        platform::overrideDesktopDir({});
        platform::overrideProgramDir({});
    }
    TestFolders(const TestFolders&) = delete;
    TestFolders& operator=(const TestFolders&) = delete;
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// The services of a row's cases: the template server on loopback and the row's pages, in the test's folders.
struct RowServices {
    explicit RowServices(const ToolRow& row) {
        for (const auto& [address, page] : row.pages)
            services.pages.insert(address, page);
    }
    TestFolders folders;
    LoopbackTemplates services;
};

} // namespace vorlik::testing
