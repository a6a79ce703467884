#!/usr/bin/env bash
# Renders the icon's bitmaps from vorlik.svg (needs imagemagick); run after changing the drawing.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
    mkdir -p "$size"
    convert -background none -density 300 vorlik.svg -resize "${size}x${size}" "$size/vorlik.png"
done
