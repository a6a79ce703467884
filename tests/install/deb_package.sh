#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks its control fields and contents.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" > "$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack"; }
deb=$(ls "$out"/*.deb | head -n 1)
[ -f "$deb" ] || fail "no .deb made"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vorlik ] || fail "Package: $(field Package)"
[ -n "$(field Version)" ] || fail "no Version"
# Each field is read whole before it is searched: an early-exiting grep would cut dpkg-deb's pipe.
maintainer=$(field Maintainer)
grep -q '@' <<< "$maintainer" || fail "Maintainer: $maintainer"
description=$(field Description)
grep -q 'Taobao' <<< "$description" || fail "Description: $description"
depends=$(field Depends)
# libqt6sql6-sqlite: the snippet history's driver, a plugin the library scan cannot see.
for lib in libqt6widgets6 libqt6webenginewidgets6 libcurl4 qt6-qpa-plugins libqt6sql6-sqlite; do
    grep -q "$lib" <<< "$depends" || fail "Depends lacks $lib: $depends"
done
recommends=$(field Recommends)
grep -q 'fonts-' <<< "$recommends" || fail "no CJK font recommended: $recommends"

contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/vorlik ./usr/bin/vorlik-cli ./usr/bin/vorlik-template-server \
         ./usr/share/applications/com.vorlik.Assistant.desktop ./usr/share/vorlik/installed \
         ./usr/share/vorlik-template-server/content/ruanjian/banben1.txt ./usr/share/man/man1/vorlik-cli.1; do
    grep -qF " $f" <<< "$contents" || fail "the package lacks $f"
done
grep -q ' ./usr/lib/\(.*/\)\?vorlik/vorlik-web.so$' <<< "$contents" || fail "the package lacks the web engine module"
grep -q ' ./usr/lib/\(.*/\)\?vorlik/vorlik-remote-text$' <<< "$contents" || fail "the package lacks the update-flag helper"
echo "deb_package: ok"
