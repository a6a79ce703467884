#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed programs from there, with the source
# tree out of reach of their search paths.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
home=$(mktemp -d)
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    rm -rf "$prefix" "$home"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > /dev/null

for f in bin/vorlik bin/vorlik-cli bin/vorlik-template-server \
         share/applications/com.vorlik.Assistant.desktop share/vorlik/installed \
         share/vorlik-template-server/content/ruanjian/banben1.txt \
         share/man/man1/vorlik.1 share/man/man1/vorlik-cli.1 share/man/man1/vorlik-template-server.1 \
         share/man/man1/vorlik-sign-update.1 share/bash-completion/completions/vorlik-cli; do
    [ -e "$prefix/$f" ] || fail "missing $f"
done
ls "$prefix"/share/icons/hicolor/*/apps/vorlik.* > /dev/null 2>&1 || fail "no icon installed"
# The browser engine is a module the program opens once its window is up: installed, not linked.
[ -n "$(find "$prefix/lib" -path '*/vorlik/vorlik-web.so')" ] || fail "no web engine module"
# Beside it, the helper that reads the update flag while the program starts.
helper=$(find "$prefix/lib" -path '*/vorlik/vorlik-remote-text')
[ -n "$helper" ] || fail "no update-flag helper"
if readelf -d "$prefix/bin/vorlik" | grep -q 'NEEDED.*WebEngine'; then fail "vorlik links the browser engine"; fi
if readelf -d "$prefix/bin/vorlik-cli" | grep -q 'NEEDED.*WebEngine'; then fail "vorlik-cli links the browser engine"; fi
[ -e "$prefix/share/vorlik-template-server/content/data" ] && fail "the counter folder was installed"
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$prefix/share/applications/com.vorlik.Assistant.desktop" || fail "desktop entry"
fi

export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config
tools=$("$prefix/bin/vorlik-cli" list) || fail "installed vorlik-cli list"
grep -q '^通用全屏代码' <<< "$tools" || fail "installed vorlik-cli list: $tools"
# `preview` opens the installed engine module to draw its picture.
"$prefix/bin/vorlik-cli" preview 通用全屏代码 宽度编辑框1=950 高度编辑框2=100 '全屏代码内容编辑框=<p>x</p>' \
    --png "$home/preview.png" || fail "installed vorlik-cli preview"
[ "$(head -c 8 "$home/preview.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "installed vorlik-cli preview wrote no PNG"

"$prefix/bin/vorlik-template-server" --host 127.0.0.1 --port 0 > "$home/server.out" 2>&1 &
server_pid=$!
port=
for _ in $(seq 300); do # up to 30 s: only a server that never starts takes that long
    port=$(grep -oE '[0-9]{2,5}' "$home/server.out" | tail -n 1 || true)
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || fail "the installed server printed no port: $(cat "$home/server.out")"
expected=$(md5sum < "$prefix/share/vorlik-template-server/content/ruanjian/1.9/xiaochu_jianxi.txt")
served=$(curl -sf --max-time 30 "http://127.0.0.1:$port/ruanjian/1.9/xiaochu_jianxi.txt" | md5sum)
[ "$expected" = "$served" ] || fail "the installed server does not serve its installed content"
expected=$(iconv -f GBK -t UTF-8 < "$prefix/share/vorlik-template-server/content/ruanjian/1.9/xiaochu_jianxi.txt" | md5sum)
read=$("$helper" "http://127.0.0.1:$port" /ruanjian/1.9/xiaochu_jianxi.txt 3000 6000 | md5sum) || fail "installed helper"
[ "$expected" = "$read" ] || fail "the installed helper does not read the server's text"
kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=

echo "install_prefix: ok"
