#include "tools/ToolTable.h"

#include "ui/ToolWindow.h"

#include "generators/effects/CarouselWindow.h"
#include "generators/effects/MouseSlideViewWindow.h"
#include "generators/effects/PopupLayerWindow.h"
#include "generators/effects/SwitchLightsWindow.h"
#include "generators/effects/UpDownFloatWindow.h"
#include "generators/fullscreen/FixedBackgroundWindow.h"
#include "generators/fullscreen/LayeredFixedBackgroundWindow.h"
#include "generators/fullscreen/ShopSignFullScreenWindow.h"
#include "generators/fullscreen/UniversalFullScreenWindow.h"
#include "generators/hotspot/HotSpotMap.h"
#include "generators/hotspot/HotSpotMapWindow.h"
#include "generators/video/BackToTopWindow.h"
#include "generators/video/HomeVideoPosterWindow.h"
#include "generators/video/HotSpotBorderRemoverWindow.h"
#include "generators/video/ModuleGapRemoverWindow.h"
#include "generators/video/PosterVideoPositionerWindow.h"
#include "generators/widgets/ActivityModuleWindow.h"
#include "generators/widgets/AddToCartWindow.h"
#include "generators/widgets/BrandFollowWindow.h"
#include "generators/widgets/CountdownWindow.h"
#include "generators/widgets/ImageTextScrollWindow.h"
#include "generators/widgets/MessageBoardWindow.h"
#include "generators/widgets/MobileCouponLinkWindow.h"
#include "generators/widgets/QrFavouritesWindow.h"
#include "generators/widgets/SearchBoxWindow.h"
#include "generators/widgets/ShareButtonWindow.h"
#include "generators/widgets/WangwangChatWindow.h"
#include "webtools/CodePreviewWindow.h"
#include "webtools/ImageAddressFixerWindow.h"
#include "webtools/MainImageDownloaderWindow.h"
#include "webtools/ShopCssFetcherWindow.h"
#include "webtools/SliceGapRemoverWindow.h"
#include "webtools/SliceImageSwapWindow.h"
#include "webtools/SliceLinksWindow.h"
#include "webtools/SlicePathConverterWindow.h"
#include "webtools/slicer/SlicerWindow.h"

namespace vorlik::tools {
namespace {

template <class Window>
ToolWindow* make(Services& services) {
    return new Window(services);
}

// A row's window: how it is made and its class.
#define WINDOW(Class) make<Class>, &Class::staticMetaObject

// What most tools are: their snippet made from their form alone, shown by the preview, restorable.
constexpr Facts kLocal{Fetches::Nothing, Writes::Nothing, Shows::Snippet, Restores::Learnt};
// Their code template comes from the template server at each generation.
constexpr Facts kTemplate{Fetches::Template, Writes::Nothing, Shows::Snippet, Restores::Learnt};
// They read the shop or item pages whose addresses they are given.
constexpr Facts kPages{Fetches::ShopPages, Writes::Nothing, Shows::Snippet, Restores::Learnt};
// It fetches a shop's style sheet: nothing to look at, and nothing that may run while the seller types.
constexpr Facts kPagesShownNot{Fetches::ShopPages, Writes::Nothing, Shows::Nothing, Restores::Learnt};
// It saves an item's pictures: nothing to look at; running it to learn would write the seller's folder again.
constexpr Facts kDownloads{Fetches::ShopPages, Writes::Files, Shows::Nothing, Restores::Never, {},
                           u"写文件，不复制代码"};
// Its action writes a page for the browser; what it shows is the code in its box.
constexpr Facts kCodePreview{Fetches::Nothing, Writes::Files, Shows::BoxText, Restores::Never, u"预览效果内容编辑框1",
                             u"写文件，不复制代码"};
// It exports slices and their page into a folder; its code is copied from the slices it would write. Its
// code points at slices not uploaded yet, and making it reads every picture again: nothing to preview. The
// code holds the slices, not the picture files it came from.
constexpr Facts kSlicer{Fetches::Nothing, Writes::Files, Shows::Nothing, Restores::Never, {},
                        u"代码里是切好的图片，不是选入的图片文件"};
// It keeps its areas on its canvas, not in its form: only its own window makes its snippet.
constexpr Facts kOwnWindow{Fetches::Nothing, Writes::Nothing, Shows::OwnWindowSnippet, Restores::Learnt};
// The same, and its areas are drawn, not typed: its snippet goes back through its own import, which also
// measures code made for another layout's width on the picture once that has loaded.
QList<ReadBackValue> hotSpotsReadBack(const QString& snippet) {
    if (hotspot::HotSpotMap::importCode(snippet).formValues().isEmpty())
        return {};
    return {{hotspot::HotSpotMap::kImport, QStringLiteral("text"), snippet}};
}
constexpr Facts kOwnWindowImported{Fetches::Nothing, Writes::Nothing, Shows::OwnWindowSnippet, Restores::OwnImport,
                                   {}, {}, hotSpotsReadBack};

// clang-format off
const ToolEntry kTools[] = {
    // page 1: code generation, first page
    {1, 1, 1, u"通用全屏代码按钮", u"通用全屏代码", u"天猫淘宝通用全屏代码", true, WINDOW(fullscreen::UniversalFullScreenWindow), kLocal},
    {1, 1, 2, u"通用轮播代码按钮", u"通用轮播代码", u"天猫淘宝通用轮播代码", false, WINDOW(effects::CarouselWindow), kTemplate},
    {1, 1, 3, u"首页视频海报按钮", u"首页视频海报", u"首页视频海报", true, WINDOW(video::HomeVideoPosterWindow), kLocal},
    {1, 1, 4, u"二维码收藏按钮", u"二维码/收藏", u"生成天猫淘宝各种二维码和收藏链接", true, WINDOW(widgets::QrFavouritesWindow), kPages},
    {1, 1, 5, u"多层固定背景代码按钮", u"多层固定背景", u"多层固定背景代码生成", false, WINDOW(fullscreen::LayeredFixedBackgroundWindow), kLocal},
    {1, 2, 1, u"消除热点边框按钮", u"消除热点边框", u"消除热点边框", true, WINDOW(video::HotSpotBorderRemoverWindow), kLocal},
    {1, 2, 2, u"消除模块间隙按钮", u"消除模块间隙", u"天猫淘宝消除模块间隙（不能消除系统模块、基础版导航下10像素）", true, WINDOW(video::ModuleGapRemoverWindow), kTemplate},
    {1, 2, 3, u"天猫品牌关注按钮", u"天猫品牌关注", u"天猫品牌关注", true, WINDOW(widgets::BrandFollowWindow), kPages},
    {1, 2, 4, u"旺旺代码生成按钮", u"旺旺代码生成", u"旺旺代码生成", true, WINDOW(widgets::WangwangChatWindow), kLocal},
    {1, 2, 5, u"图文滚动代码生成按钮", u"图文滚动代码", u"图文滚动代码生成", false, WINDOW(widgets::ImageTextScrollWindow), kLocal},
    {1, 3, 1, u"淘宝留言板按钮", u"淘宝留言板", u"淘宝留言板", true, WINDOW(widgets::MessageBoardWindow), kPages},
    {1, 3, 2, u"添加购物车按钮", u"添加购物车", u"天猫淘宝添加购物车", true, WINDOW(widgets::AddToCartWindow), kLocal},
    {1, 3, 3, u"固定背景按钮", u"固定背景代码", u"生成天猫淘宝固定背景代码", true, WINDOW(fullscreen::FixedBackgroundWindow), kLocal},
    {1, 3, 4, u"返回顶部代码按钮", u"返回顶部代码", u"返回顶部代码（天猫淘宝通用）", true, WINDOW(video::BackToTopWindow), kLocal},
    {1, 3, 5, u"弹出层代码按钮", u"弹出层代码", u"天猫淘宝弹出层代码（不支持详情页）", true, WINDOW(effects::PopupLayerWindow), kLocal},
    // page 2: code generation, second page
    {2, 1, 1, u"店铺搜索框按钮1", u"店铺搜索框", u"生成天猫淘宝通用搜索框代码", false, WINDOW(widgets::SearchBoxWindow), kPages},
    {2, 1, 2, u"淘宝分享功能按钮1", u"淘宝分享功能", u"淘宝分享代码生成", false, WINDOW(widgets::ShareButtonWindow), kLocal},
    {2, 1, 3, u"生成无线优惠劵链接按钮", u"无线优惠券链接", u"生成无线端优惠劵链接", true, WINDOW(widgets::MobileCouponLinkWindow), kLocal},
    {2, 1, 4, u"添加倒计时按钮", u"添加倒计时", u"天猫淘宝添加倒计时", true, WINDOW(widgets::CountdownWindow), kLocal},
    {2, 1, 5, u"基础版店招全屏按钮1", u"基础版店招全屏", u"基础版店招全屏代码生成", false, WINDOW(fullscreen::ShopSignFullScreenWindow), kLocal},
    {2, 2, 1, u"开关灯效果按钮", u"开关灯效果", u"生成开关灯代码", false, WINDOW(effects::SwitchLightsWindow), kTemplate},
    {2, 2, 2, u"海报视频定位按钮", u"海报视频定位", u"海报视频定位器", false, WINDOW(video::PosterVideoPositionerWindow), kTemplate},
    {2, 2, 3, u"自动上下浮动代码按钮", u"自动上下浮动", u"自动上下浮动代码", false, WINDOW(effects::UpDownFloatWindow), kTemplate},
    {2, 2, 4, u"鼠滑切换视图按钮", u"鼠滑切换视图", u"鼠滑切换视图（180度/360度）", false, WINDOW(effects::MouseSlideViewWindow), kTemplate},
    // The live preview is no tool: the main window opens it (it has no form and copies nothing).
    {2, 2, 5, u"更多正在开发中按钮", u"实时预览", u"", false, nullptr, nullptr, {}, OwnWindow::LivePreview},
    // page 3: advanced tools
    {3, 1, 1, u"修复图片地址按钮", u"修复图片地址", u"修复图片地址(自定义模块装修代码会过滤掉图片地址前缀http:)", false, WINDOW(webtools::ImageAddressFixerWindow), kLocal},
    {3, 1, 2, u"切片批量加链接按钮", u"切片批量加链接", u"切片批量添加链接", false, WINDOW(webtools::SliceLinksWindow), kLocal},
    {3, 1, 3, u"代码预览器按钮", u"代码预览器", u"天猫淘宝代码效果预览", false, WINDOW(preview::CodePreviewWindow), kCodePreview},
    {3, 1, 4, u"切片一键换图代码按钮", u"切片一键换图", u"切片一键换图", false, WINDOW(webtools::SliceImageSwapWindow), kLocal},
    {3, 1, 5, u"获取店铺CSS按钮", u"获取店铺CSS", u"天猫淘宝获取店铺CSS代码", false, WINDOW(webtools::ShopCssFetcherWindow), kPagesShownNot},
    {3, 2, 1, u"一键下载主图按钮1", u"一键下载主图", u"一键下载宝贝主图和颜色主图", false, WINDOW(webtools::MainImageDownloaderWindow), kDownloads},
    {3, 2, 2, u"消除切片空隙按钮", u"消除切片空隙", u"消除切片空隙", true, WINDOW(webtools::SliceGapRemoverWindow), kLocal},
    {3, 2, 3, u"一键上传详情切片按钮", u"一键上传详情切片", u"一键上传详情切片", false, WINDOW(webtools::SlicePathConverterWindow), kLocal},
    // Opens the snippet history, which is no tool: the main window wires this tile itself.
    {3, 2, 4, u"更多正在开发中按钮1", u"代码历史", u"", false, nullptr, nullptr, {}, OwnWindow::History},
    {3, 2, 5, u"长图切片按钮", u"长图切片", u"详情长图切片", false, WINDOW(slicer::SlicerWindow), kSlicer},
    // page 4: activity modules
    {4, 1, 1, u"双11双12模块生成按钮", u"双11双12模块", u"天猫淘宝活动模块生成器（带购物车按钮/双11双12必备）", false, WINDOW(widgets::ActivityModuleWindow), kLocal},
    {4, 1, 2, u"更多模块开发中按钮", u"图片热区", u"图片热区", false, WINDOW(hotspot::HotSpotMapWindow), kOwnWindowImported},
};
// clang-format on

#undef WINDOW

} // namespace

std::span<const ToolEntry> toolTable() {
    return kTools;
}

const ToolEntry* findTool(QStringView captionOrTile) {
    for (const ToolEntry& e : kTools)
        if (e.caption == captionOrTile || e.tile == captionOrTile)
            return &e;
    return nullptr;
}

const ToolEntry* findTool(const ToolWindow& window) {
    for (const ToolEntry& e : kTools)
        if (e.window == window.metaObject())
            return &e;
    return nullptr;
}

QStringList unsetFacts(const ToolEntry& e) {
    QStringList unset;
    if (!e.factory)
        return unset; // a tile that opens no tool has none to tell
    if (!e.window)
        unset.append(QStringLiteral("window"));
    if (e.facts.fetches == Fetches::Unset)
        unset.append(QStringLiteral("fetches"));
    if (e.facts.writes == Writes::Unset)
        unset.append(QStringLiteral("writes"));
    if (e.facts.shows == Shows::Unset)
        unset.append(QStringLiteral("shows"));
    if (e.facts.shows == Shows::BoxText && e.facts.shownBox.isEmpty())
        unset.append(QStringLiteral("shownBox"));
    if (e.facts.restores == Restores::Unset)
        unset.append(QStringLiteral("restores"));
    if (e.facts.restores == Restores::Never && e.facts.notRestorable.isEmpty())
        unset.append(QStringLiteral("notRestorable"));
    if (e.facts.restores == Restores::OwnImport && !e.facts.readBack)
        unset.append(QStringLiteral("readBack"));
    return unset;
}

} // namespace vorlik::tools
