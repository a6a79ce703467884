#include "tools/ToolTable.h"

#include "generators/effects/CarouselWindow.h"
#include "generators/effects/MouseSlideViewWindow.h"
#include "generators/effects/PopupLayerWindow.h"
#include "generators/effects/SwitchLightsWindow.h"
#include "generators/effects/UpDownFloatWindow.h"
#include "generators/fullscreen/FixedBackgroundWindow.h"
#include "generators/fullscreen/LayeredFixedBackgroundWindow.h"
#include "generators/fullscreen/ShopSignFullScreenWindow.h"
#include "generators/fullscreen/UniversalFullScreenWindow.h"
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
#include "preview/CodePreviewWindow.h"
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

// clang-format off
const ToolEntry kTools[] = {
    // page 1: code generation, first page
    {1, 1, 1, u"通用全屏代码按钮", u"通用全屏代码", u"天猫淘宝通用全屏代码", true, make<fullscreen::UniversalFullScreenWindow>},
    {1, 1, 2, u"通用轮播代码按钮", u"通用轮播代码", u"天猫淘宝通用轮播代码", false, make<effects::CarouselWindow>},
    {1, 1, 3, u"首页视频海报按钮", u"首页视频海报", u"首页视频海报", true, make<video::HomeVideoPosterWindow>},
    {1, 1, 4, u"二维码收藏按钮", u"二维码/收藏", u"生成天猫淘宝各种二维码和收藏链接", true, make<widgets::QrFavouritesWindow>},
    {1, 1, 5, u"多层固定背景代码按钮", u"多层固定背景", u"多层固定背景代码生成", false, make<fullscreen::LayeredFixedBackgroundWindow>},
    {1, 2, 1, u"消除热点边框按钮", u"消除热点边框", u"消除热点边框", true, make<video::HotSpotBorderRemoverWindow>},
    {1, 2, 2, u"消除模块间隙按钮", u"消除模块间隙", u"天猫淘宝消除模块间隙（不能消除系统模块、基础版导航下10像素）", true, make<video::ModuleGapRemoverWindow>},
    {1, 2, 3, u"天猫品牌关注按钮", u"天猫品牌关注", u"天猫品牌关注", true, make<widgets::BrandFollowWindow>},
    {1, 2, 4, u"旺旺代码生成按钮", u"旺旺代码生成", u"旺旺代码生成", true, make<widgets::WangwangChatWindow>},
    {1, 2, 5, u"图文滚动代码生成按钮", u"图文滚动代码", u"图文滚动代码生成", false, make<widgets::ImageTextScrollWindow>},
    {1, 3, 1, u"淘宝留言板按钮", u"淘宝留言板", u"淘宝留言板", true, make<widgets::MessageBoardWindow>},
    {1, 3, 2, u"添加购物车按钮", u"添加购物车", u"天猫淘宝添加购物车", true, make<widgets::AddToCartWindow>},
    {1, 3, 3, u"固定背景按钮", u"固定背景代码", u"生成天猫淘宝固定背景代码", true, make<fullscreen::FixedBackgroundWindow>},
    {1, 3, 4, u"返回顶部代码按钮", u"返回顶部代码", u"返回顶部代码（天猫淘宝通用）", true, make<video::BackToTopWindow>},
    {1, 3, 5, u"弹出层代码按钮", u"弹出层代码", u"天猫淘宝弹出层代码（不支持详情页）", true, make<effects::PopupLayerWindow>},
    // page 2: code generation, second page
    {2, 1, 1, u"店铺搜索框按钮1", u"店铺搜索框", u"生成天猫淘宝通用搜索框代码", false, make<widgets::SearchBoxWindow>},
    {2, 1, 2, u"淘宝分享功能按钮1", u"淘宝分享功能", u"淘宝分享代码生成", false, make<widgets::ShareButtonWindow>},
    {2, 1, 3, u"生成无线优惠劵链接按钮", u"无线优惠券链接", u"生成无线端优惠劵链接", true, make<widgets::MobileCouponLinkWindow>},
    {2, 1, 4, u"添加倒计时按钮", u"添加倒计时", u"天猫淘宝添加倒计时", true, make<widgets::CountdownWindow>},
    {2, 1, 5, u"基础版店招全屏按钮1", u"基础版店招全屏", u"基础版店招全屏代码生成", false, make<fullscreen::ShopSignFullScreenWindow>},
    {2, 2, 1, u"开关灯效果按钮", u"开关灯效果", u"生成开关灯代码", false, make<effects::SwitchLightsWindow>},
    {2, 2, 2, u"海报视频定位按钮", u"海报视频定位", u"海报视频定位器", false, make<video::PosterVideoPositionerWindow>},
    {2, 2, 3, u"自动上下浮动代码按钮", u"自动上下浮动", u"自动上下浮动代码", false, make<effects::UpDownFloatWindow>},
    {2, 2, 4, u"鼠滑切换视图按钮", u"鼠滑切换视图", u"鼠滑切换视图（180度/360度）", false, make<effects::MouseSlideViewWindow>},
    // The live preview is no tool: the main window opens it (it has no form and copies nothing).
    {2, 2, 5, u"更多正在开发中按钮", u"实时预览", u"", false, nullptr},
    // page 3: advanced tools
    {3, 1, 1, u"修复图片地址按钮", u"修复图片地址", u"修复图片地址(自定义模块装修代码会过滤掉图片地址前缀http:)", false, make<webtools::ImageAddressFixerWindow>},
    {3, 1, 2, u"切片批量加链接按钮", u"切片批量加链接", u"切片批量添加链接", false, make<webtools::SliceLinksWindow>},
    {3, 1, 3, u"代码预览器按钮", u"代码预览器", u"天猫淘宝代码效果预览", false, make<preview::CodePreviewWindow>},
    {3, 1, 4, u"切片一键换图代码按钮", u"切片一键换图", u"切片一键换图", false, make<webtools::SliceImageSwapWindow>},
    {3, 1, 5, u"获取店铺CSS按钮", u"获取店铺CSS", u"天猫淘宝获取店铺CSS代码", false, make<webtools::ShopCssFetcherWindow>},
    {3, 2, 1, u"一键下载主图按钮1", u"一键下载主图", u"一键下载宝贝主图和颜色主图", false, make<webtools::MainImageDownloaderWindow>},
    {3, 2, 2, u"消除切片空隙按钮", u"消除切片空隙", u"消除切片空隙", true, make<webtools::SliceGapRemoverWindow>},
    {3, 2, 3, u"一键上传详情切片按钮", u"一键上传详情切片", u"一键上传详情切片", false, make<webtools::SlicePathConverterWindow>},
    // Opens the snippet history, which is no tool: the main window wires this tile itself.
    {3, 2, 4, u"更多正在开发中按钮1", u"代码历史", u"", false, nullptr},
    {3, 2, 5, u"长图切片按钮", u"长图切片", u"详情长图切片", false, make<slicer::SlicerWindow>},
    // page 4: activity modules
    {4, 1, 1, u"双11双12模块生成按钮", u"双11双12模块", u"天猫淘宝活动模块生成器（带购物车按钮/双11双12必备）", false, make<widgets::ActivityModuleWindow>},
    {4, 1, 2, u"更多模块开发中按钮", u"图片热区", u"图片热区", false, make<hotspot::HotSpotMapWindow>},
};
// clang-format on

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

} // namespace vorlik::tools
