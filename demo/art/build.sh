#!/usr/bin/env bash
# Renders the demo game's pictures from the SVG sources in src/ into the game
# directory. Usage: bash demo/art/build.sh <demo/art dir> <game output dir>
# Incremental: a picture is rendered again only when its source, lib/ or the
# renderer changed. ART_JOBS sets the parallel renders (default 2).
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 <demo/art dir> <game output dir>" >&2
  exit 2
fi
art=$(cd "$1" && pwd)
out=$2
missing=0
for tool in rsvg-convert convert python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "art: required tool '$tool' not found (install librsvg2-bin, imagemagick, python3)" >&2
    missing=1
  fi
done
[ "$missing" -eq 0 ] || exit 1
mkdir -p "$out"
exec python3 "$art/tools/render.py" "$out"
