# Build-time addresses. Override any of them with -D on the cmake command line, e.g.
#   cmake -B build -DVORLIK_TEMPLATE_SERVER=https://templates.example.com
# They end up in one generated header, vorlik/BuildConfig.h.

set(VORLIK_TEMPLATE_SERVER "http://127.0.0.1:8719" CACHE STRING
    "Base address (scheme, host, optional port) of the template server")
set(VORLIK_MAKER_SITE "http://www.vorlik.example" CACHE STRING
    "Base address of the maker's web site (home page, forum, help threads)")
set(VORLIK_SHOP_1 "https://vorlik.taobao.com" CACHE STRING "Home page of the maker's first official shop")
set(VORLIK_SHOP_2 "https://vorlik.tmall.com" CACHE STRING "Home page of the maker's second official shop")
set(VORLIK_CONTACT_NUMBER "8866123" CACHE STRING "The maker's contact number, signed into generated code")
set(VORLIK_COUNTER_BASE "${VORLIK_TEMPLATE_SERVER}" CACHE STRING
    "Base address of the visit-counter service (serves /count2/count.asp)")
set(VORLIK_COUNTER_ID "1024" CACHE STRING "Account number at the visit-counter service")
set(VORLIK_MESSENGER_HOST "https://wpa.qq.com" CACHE STRING "Instant-messenger web host (chat and group links of the help window)")
set(VORLIK_MESSENGER_ACCOUNT "8866123" CACHE STRING "The maker's instant-messenger account")
set(VORLIK_MESSENGER_GROUP_KEY "vorlik2015" CACHE STRING "Key of the maker's instant-messenger chat group")

# Marketplace hosts.
set(VORLIK_TAOBAO_DOMAIN "taobao.com" CACHE STRING "Taobao domain (tested in typed shop addresses)")
set(VORLIK_TMALL_DOMAIN "tmall.com" CACHE STRING "Tmall domain (tested in typed shop addresses)")
set(VORLIK_ITEM_HOST_TMALL "detail.tmall.com" CACHE STRING "Tmall item-page host")
set(VORLIK_ITEM_HOST_TAOBAO "item.taobao.com" CACHE STRING "Taobao item-page host")
set(VORLIK_ITEM_HOST_JD "item.jd.com" CACHE STRING "JD item-page host")
set(VORLIK_ITEM_HOST_YHD "item.yhd.com" CACHE STRING "Yihaodian item-page host")
set(VORLIK_ITEM_HOST_DANGDANG "product.dangdang.com" CACHE STRING "Dangdang item-page host")
set(VORLIK_ITEM_HOST_1688 "detail.1688.com" CACHE STRING "1688 item-page host")
set(VORLIK_PICTURE_SERVER "https://img.alicdn.com" CACHE STRING "The marketplace's picture server")
set(VORLIK_TMALL_EDITION_MARKER "Tmall.com" CACHE STRING
    "The Tmall domain as Tmall shop pages write it (capital T): marks a shop of the Tmall edition")
set(VORLIK_EXAMPLE_PICTURE "${VORLIK_PICTURE_SERVER}/imgextra/vorlik/example.jpg" CACHE STRING
    "Example picture opened by the 查看示例 labels")
set(VORLIK_VIDEO_HOST "https://cloud.video.taobao.com" CACHE STRING "The marketplace's video host")
set(VORLIK_VIDEO_UPLOAD_SITE "https://v.taobao.com" CACHE STRING "Video upload site opened in the browser")
set(VORLIK_FLASH_SITE "https://www.flash.cn" CACHE STRING "Flash Player download site")
set(VORLIK_SHOP_HOST_PREFIX "shop" CACHE STRING "Shop home host: prefix + shop id + '.' + shop domain")
set(VORLIK_SHOP_DOMAIN "taobao.com" CACHE STRING "Shop home host domain")
set(VORLIK_FAVOURITE_SERVICE "https://favorite.taobao.com" CACHE STRING "Favourite-link service")
set(VORLIK_QRCODE_SERVICE "https://gqrcode.alicdn.com" CACHE STRING "QR-code service")
set(VORLIK_CHAT_SERVICE "https://amos.alicdn.com" CACHE STRING "Chat (Wangwang) service")
set(VORLIK_BRAND_SERVICE "https://brand.tmall.com" CACHE STRING "Brand-page service")
set(VORLIK_COUPON_SERVICE "https://shop.m.taobao.com" CACHE STRING "Mobile coupon service")

# Shop widgets: chat, coupon and cart-help addresses.
set(VORLIK_CHAT_PAGE_HOST "http://www.taobao.com" CACHE STRING
    "Web chat page host (chat links); the online-status pictures come from VORLIK_CHAT_SERVICE")
set(VORLIK_COUPON_DESKTOP_SERVICE "http://taoquan.taobao.com" CACHE STRING
    "Desktop coupon service (its coupon addresses are rewritten to the mobile one)")
set(VORLIK_CART_HELP_PICTURE "${VORLIK_PICTURE_SERVER}/imgextra/vorlik/cart_help.jpg" CACHE STRING
    "Illustrated help picture of the batch add-to-cart tool")

# Not an address, but set the same way: the Ed25519 public key (base64, as `vorlik-sign-update keygen`
# prints it) that update files must be signed with. Empty: the program never starts a downloaded update.
set(VORLIK_UPDATE_PUBLIC_KEY "" CACHE STRING "Public key (base64 Ed25519) that verifies update files")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildConfig.h.in ${CMAKE_BINARY_DIR}/generated/vorlik/BuildConfig.h @ONLY)
