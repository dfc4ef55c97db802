#!/usr/bin/env bash
# Assembles the demo game directory: copies demo/game/ as it is, adds the font,
# then runs every demo/*/build.sh SRC OUT (art, sounds, ...).
#
# Rendering the art and the sounds is most of the work, so the finished
# directory is kept in a cache keyed by the demo sources, the font and the
# renderers' versions: another build of the same sources (a second build
# folder, a fresh clone of the same commit) copies it instead of rendering.
# QM_DEMO_CACHE names the cache folder (default ~/.cache/quillmere/demo);
# set it empty to always render.
set -euo pipefail
src=$(cd "$1" && pwd)
out=$2
# Start from an empty folder: a file the sources no longer make must not
# outlive them (nor reach the cache, which is filled from this folder).
[ -n "$out" ] && rm -rf "$out"
mkdir -p "$out"
# A file whose source is gone must not linger from an earlier build (the
# content check would rightly call it unused): the folder is made anew,
# keeping only what a run of the game writes there.
find "$out" -mindepth 1 -maxdepth 1 ! -name screenShots ! -name log.txt ! -name debug.dbg -exec rm -rf {} +
font=/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf

cache_root=${QM_DEMO_CACHE-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere/demo}
key=""
if [ -n "$cache_root" ]; then
  key=$( { (cd "$src" && find . -name __pycache__ -prune -o -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
           [ -f "$font" ] && sha256sum "$font"
           rsvg-convert --version 2>/dev/null || true
           sox --version 2>/dev/null || true
           convert -version 2>/dev/null | head -n 1 || true; } | sha256sum | cut -c1-24)
  if [ -d "$cache_root/$key" ]; then
    echo "demo: rendered files from $cache_root/$key"
    cp -r "$cache_root/$key/." "$out/"
    exit 0
  fi
fi
if [ -d "$src/game" ]; then cp -r "$src/game/." "$out/"; fi
mkdir -p "$out/data/fonts" "$out/screenShots"
if [ -f "$font" ]; then cp "$font" "$out/data/fonts/times.ttf"; else echo "warning: $font missing (install fonts-liberation)" >&2; fi
for script in "$src"/*/build.sh; do
  [ -f "$script" ] || continue
  echo "demo: $(basename "$(dirname "$script")")"
  bash "$script" "$(dirname "$script")" "$out"
done

# Keep the result; the newest few keys stay, older ones go.
if [ -n "$key" ] && mkdir -p "$cache_root" 2>/dev/null; then
  tmp=$(mktemp -d "$cache_root/.new.XXXXXX")
  if cp -r "$out/." "$tmp/" && mv -T "$tmp" "$cache_root/$key" 2>/dev/null; then
    echo "demo: kept in $cache_root/$key"
  fi
  rm -rf "$tmp"
  ls -1dt "$cache_root"/*/ 2>/dev/null | tail -n +4 | xargs -r rm -rf
fi
