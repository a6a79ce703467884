#!/bin/sh
# Opens hot-spot code made by `vorlik-cli generate 图片热区` in headless Chromium (a 1920 x 1080 window, so
# every area is in view) and asks, at the centre of each area, which element the browser hits there: it
# must be that area, with its link. The image map over a 950 x 500 picture, plain and 全屏, with areas of
# every kind; the percent form with its box at 50 %, 100 % and 150 % of the picture's width; and the 150 px
# shop sign on a page shaped like the shop's, whose navigation module it hides. Run by hand (Chromium is
# not a build or test dependency): tests/generators/hotspot/chromium-check.sh [CLI]
set -eu
cli=${1:-build/dev/cli/vorlik-cli}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
convert -size 950x500 xc:'#88aacc' "$dir/p.png"
convert -size 950x150 xc:'#cc8888' "$dir/sign.png"
cat >"$dir/areas.csv" <<'CSV'
x,y,width,height,link,target,title
10,20,200,100,https://shop.example/1,_blank,one
300,50,150,300,item.taobao.com/item.htm?id=2,,two
700,400,250,100,//detail.tmall.com/3,_self,three
0,480,20,20,https://shop.example/4
CSV
cat >"$dir/kinds.csv" <<'CSV'
x,y,width,height,kind,link,account,style,item,shop,coupon,anchor
10,20,200,100,链接,https://shop.example/1,,,,,,
300,50,150,100,旺旺,,小王,2,,,,
500,50,150,100,加入购物车,,,,https://item.taobao.com/item.htm?id=2,,,
700,50,200,100,收藏店铺,,,,,4455,,
10,300,200,100,收藏宝贝,,,,778899,,,
300,300,200,100,优惠券,,,,,,https://taoquan.taobao.com/coupon/unify_apply.htm?sellerId=1&activityId=2,
600,300,300,150,锚点,,,,,,,floor2
CSV
cat >"$dir/sign.csv" <<'CSV'
x,y,width,height,link
20,20,200,80,https://shop.example/sign
20,122,120,26,https://shop.example/nav-1
300,122,120,26,https://shop.example/nav-2
CSV
status=0
page() { # page FILE CODE-FILE SCRIPT: the code, its picture served from beside the page
    {
        printf '<!DOCTYPE html><html><head><meta charset="utf-8"></head><body style="margin:0;width:1920px">\n'
        sed 's#https://img.example.com/##' "$2"
        printf '<script>\n%s\n</script></body></html>\n' "$3"
    } >"$1"
}
run() { # run NAME PAGE
    result=$(chromium --headless --no-sandbox --disable-gpu --virtual-time-budget=3000 --window-size=1920,1080 \
        --dump-dom "file://$2" 2>/dev/null | grep -o 'data-result="[^"]*"')
    echo "$1: $result"
    case $result in *MISS*|'') status=1 ;; esac
}
map_js='onload = () => {
  const img = document.querySelector("img[usemap]").getBoundingClientRect();
  const out = [];
  for (const a of document.querySelectorAll("area")) {
    const c = a.coords.split(",").map(Number);
    const e = document.elementFromPoint(img.left + (c[0] + c[2]) / 2, img.top + (c[1] + c[3]) / 2);
    out.push((e === a ? "ok " : "MISS ") + (e ? e.tagName + " " + (e.getAttribute("href") || "") : "nothing"));
  }
  document.body.setAttribute("data-result", out.join(" | "));
};'
for full in 0 1; do
    "$cli" generate 图片热区 图片地址=https://img.example.com/p.png 图片宽度=950 图片高度=500 全屏选择框=$full \
        --areas "$dir/areas.csv" >"$dir/map.html"
    page "$dir/page.html" "$dir/map.html" "$map_js"
    run "图片映射 全屏=$full" "$dir/page.html"
done
"$cli" generate 图片热区 图片地址=https://img.example.com/p.png 图片宽度=950 图片高度=500 --areas "$dir/kinds.csv" \
    >"$dir/kinds.html"
page "$dir/page.html" "$dir/kinds.html" "$map_js"
run "图片映射 每种热区" "$dir/page.html"

# The percent form: its box shown at another width, the links placed in percent of it.
"$cli" generate 图片热区 图片地址=https://img.example.com/p.png 图片宽度=950 图片高度=500 --mode percent \
    --areas "$dir/kinds.csv" >"$dir/percent.html"
for scale in 50 100 150; do
    js="onload = () => {
  const box = document.querySelector('div');
  box.style.width = (950 * $scale / 100) + 'px';
  box.style.maxWidth = 'none';
  const out = ['box ' + Math.round(box.getBoundingClientRect().width)];
  for (const a of box.querySelectorAll('a')) {
    const r = a.getBoundingClientRect();
    const e = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    out.push((e === a ? 'ok ' : 'MISS ') + (e ? e.tagName + ' ' + (e.getAttribute('href') || '') : 'nothing'));
  }
  document.body.setAttribute('data-result', out.join(' | '));
};"
    page "$dir/page.html" "$dir/percent.html" "$js"
    run "百分比定位 $scale%" "$dir/page.html"
done

# The 150 px sign on a page shaped like the shop's: the sign module, then the navigation module.
for mode in map percent; do
    "$cli" generate 图片热区 图片地址=https://img.example.com/sign.png 图片宽度=950 图片高度=150 --mode $mode \
        布局=店招950×150 --areas "$dir/sign.csv" >"$dir/sign.html"
    {
        printf '<!DOCTYPE html><html><head><meta charset="utf-8"><style>.layout{width:950px;margin:0 auto}'
        printf '.footer-more-trigger{position:absolute;display:block;overflow:visible}</style></head><body style="margin:0">\n'
        printf '<div id="hd"><div class="layout J_TModule"><div class="skin-box tb-module tshop-pbsm tshop-pbsm-shop-top-list">'
        printf '<div class="skin-box-bd" style="position:relative">\n'
        sed 's#https://img.example.com/##' "$dir/sign.html"
        printf '</div></div></div>\n<div class="layout J_TModule"><div class="skin-box tb-module tshop-pbsm tshop-pbsm-shop-nav-ch">'
        printf '<div class="skin-box-bd" style="height:30px;background:#333"><a href="https://shop.example/system-nav" style="display:block;height:30px;color:#fff">首页</a></div></div></div></div>\n'
        printf '<div class="layout" style="height:400px;background:#eee">content</div>\n'
        cat <<'JS'
<script>
onload = () => {
  const nav = document.querySelector('.tshop-pbsm-shop-nav-ch');
  const out = [getComputedStyle(nav).display === 'none' ? 'ok navigation hidden' : 'MISS navigation shown'];
  const sign = document.querySelector('.tshop-pbsm-shop-top-list').getBoundingClientRect();
  const img = document.querySelector('.tshop-pbsm-shop-top-list img').getBoundingClientRect();
  for (const [x, y, href] of [[120, 60, 'sign'], [80, 135, 'nav-1'], [360, 135, 'nav-2']]) {
    const e = document.elementFromPoint(img.left + x, img.top + y);
    const link = e && (e.tagName === 'AREA' || e.tagName === 'A') ? e.getAttribute('href') : '';
    out.push((link === 'https://shop.example/' + href ? 'ok ' : 'MISS ') + (e ? e.tagName + ' ' + link : 'nothing'));
  }
  document.body.setAttribute('data-result', out.join(' | '));
};
</script></body></html>
JS
    } >"$dir/page.html"
    run "店招950×150 $mode" "$dir/page.html"
done
exit $status
