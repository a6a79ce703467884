#!/bin/sh
# Opens image-map code made by `vorlik-cli generate 图片热区` over a 950 x 500 picture in headless Chromium
# (a 1920 x 1080 window, so every area is in view) and asks, at the centre of each area, which element the
# browser hits there: it must be that area, with its link. Run by hand (Chromium is not a build or test
# dependency): tests/hotspot/chromium-check.sh [CLI]
set -eu
cli=${1:-build/dev/cli/vorlik-cli}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
convert -size 950x500 xc:'#88aacc' "$dir/p.png"
cat >"$dir/areas.csv" <<'CSV'
x,y,width,height,link,target,title
10,20,200,100,https://shop.example/1,_blank,one
300,50,150,300,item.taobao.com/item.htm?id=2,,two
700,400,250,100,//detail.tmall.com/3,_self,three
0,480,20,20,https://shop.example/4
CSV
status=0
for full in 0 1; do
    "$cli" generate 图片热区 图片地址=https://img.example.com/p.png 图片宽度=950 图片高度=500 全屏选择框=$full \
        --areas "$dir/areas.csv" >"$dir/map.html"
    # The picture itself comes from beside the page: the check runs without a network.
    {
        printf '<!DOCTYPE html><html><head><meta charset="utf-8"></head><body style="margin:0;width:1920px">\n'
        sed 's#https://img.example.com/p.png#p.png#' "$dir/map.html"
        cat <<'JS'
<script>
onload = () => {
  const img = document.querySelector('img[usemap]').getBoundingClientRect();
  const out = [];
  for (const a of document.querySelectorAll('area')) {
    const c = a.coords.split(',').map(Number);
    const e = document.elementFromPoint(img.left + (c[0] + c[2]) / 2, img.top + (c[1] + c[3]) / 2);
    out.push((e === a ? 'ok ' : 'MISS ') + (e ? e.tagName + ' ' + (e.href || '') : 'nothing'));
  }
  document.body.setAttribute('data-result', out.join(' | '));
};
</script></body></html>
JS
    } >"$dir/page.html"
    result=$(chromium --headless --no-sandbox --disable-gpu --virtual-time-budget=3000 --window-size=1920,1080 --dump-dom \
        "file://$dir/page.html" 2>/dev/null | grep -o 'data-result="[^"]*"')
    echo "全屏=$full: $result"
    case $result in *MISS*|'') status=1 ;; esac
done
exit $status
