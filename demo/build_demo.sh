#!/usr/bin/env bash
# Assembles the demo game directory: copies demo/game/ as it is, adds the font,
# then runs every demo/*/build.sh SRC OUT (art, sounds, ...).
set -euo pipefail
src=$(cd "$1" && pwd)
out=$2
mkdir -p "$out"
if [ -d "$src/game" ]; then cp -r "$src/game/." "$out/"; fi
mkdir -p "$out/data/fonts" "$out/screenShots"
font=/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf
if [ -f "$font" ]; then cp "$font" "$out/data/fonts/times.ttf"; else echo "warning: $font missing (install fonts-liberation)" >&2; fi
for script in "$src"/*/build.sh; do
  [ -f "$script" ] || continue
  echo "demo: $(basename "$(dirname "$script")")"
  bash "$script" "$(dirname "$script")" "$out"
done
