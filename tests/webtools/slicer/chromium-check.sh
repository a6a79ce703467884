#!/bin/sh
# Cuts a made long picture with `vorlik-cli slice` (hot-spot areas, one of them across a cut), opens the
# exported index.html in headless Chromium and checks that the page is exactly as tall as the picture
# (no gap rows between the slices, each slice where its rows were), and that the element at the centre
# of each area — each part of a split one, and the centre of the area as drawn — is an area with its
# link. The same for the page after 消除切片空隙. Run by hand (Chromium and ImageMagick are not build or test
# dependencies): tests/webtools/slicer/chromium-check.sh [CLI]
set -eu
cli=${1:-build/dev/cli/vorlik-cli}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# Blocks of detail with plain bands between them, 790 x 4630.
/usr/bin/convert -seed 3 \
    \( -size 790x900 plasma:fractal \) \( -size 790x40 xc:white \) \
    \( -size 790x1150 gradient:red-blue \) \( -size 790x24 xc:'#fafafa' \) \
    \( -size 790x1300 plasma:fractal \) \( -size 790x16 xc:white \) \
    \( -size 790x1200 gradient:green-yellow \) -append "$dir/long.png"
height=$(identify -format %h "$dir/long.png")
cat >"$dir/areas.csv" <<'CSV'
x,y,width,height,link,target,title
40,100,300,200,https://shop.example/1,_blank,one
100,800,500,400,https://item.taobao.com/item.htm?id=2,,across a cut
0,4400,790,200,https://shop.example/3,_self,three
CSV
"$cli" slice "$dir/long.png" --max-height 1000 --areas "$dir/areas.csv" --out "$dir/out" >/dev/null
"$cli" generate 消除切片空隙 "切片内容编辑框=@$dir/out/index.html" >"$dir/out/repaired.html"
status=0
for page in index.html repaired.html; do
    # The check is appended to a copy of the page, beside it, so that images/ resolves.
    {
        cat "$dir/out/$page"
        cat <<JS
<script>
onload = () => {
  const out = [];
  const height = document.documentElement.scrollHeight;
  out.push((height === $height ? 'ok' : 'MISS') + ' height ' + height + ' of $height');
  let top = 0;
  for (const img of document.images) {
    const r = img.getBoundingClientRect();
    if (r.top + scrollY !== top || r.height !== img.naturalHeight) out.push('MISS slice at ' + top + ' drawn at ' + (r.top + scrollY));
    top += img.naturalHeight;
  }
  const hit = (x, y) => { scrollTo(0, Math.max(0, y - 200)); return document.elementFromPoint(x, y - scrollY); };
  for (const a of document.querySelectorAll('area')) {
    const img = document.querySelector('img[usemap="#' + a.parentElement.name + '"]');
    const c = a.coords.split(',').map(Number), top = img.getBoundingClientRect().top + scrollY;
    const e = hit((c[0] + c[2]) / 2, top + (c[1] + c[3]) / 2);
    out.push((e === a ? 'ok ' : 'MISS ') + 'part ' + a.href);
  }
  for (const [x, y, w, h, link] of [[40, 100, 300, 200, 'https://shop.example/1'],
                                    [100, 800, 500, 400, 'https://item.taobao.com/item.htm?id=2'],
                                    [0, 4400, 790, 200, 'https://shop.example/3']]) {
    const e = hit(x + w / 2, y + h / 2);
    out.push((e && e.href === link ? 'ok ' : 'MISS ') + 'area ' + link);
  }
  document.body.setAttribute('data-result', out.join(' | '));
};
</script>
JS
    } >"$dir/out/check-$page"
    result=$(chromium --headless --no-sandbox --disable-gpu --disable-background-networking --no-first-run \
        --virtual-time-budget=5000 --window-size=1200,900 --dump-dom "file://$dir/out/check-$page" 2>/dev/null |
        grep -o 'data-result="[^"]*"')
    echo "$page: $result"
    case $result in *MISS*|'') status=1 ;; esac
done
exit $status
