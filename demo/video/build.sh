#!/usr/bin/env bash
# Makes the intro film data/video/intro_video_LQ.ogv (Theora + Vorbis) from
# text sources: the SVG pictures in src/ (rendered with the art build's
# templating and its lib/), the sound recipes in sound/ (rendered by the
# sounds build) and the camera, rain, lamp and title timing below, composed
# and encoded by ffmpeg at a low frame rate.
#
#   bash build.sh <this folder> <game output folder>
#
# The film is made again only when a source here, the art lib/ or the two
# builds it borrows from are newer than it.
set -euo pipefail
src=$(cd "$1" && pwd)
out=$2
target="$out/data/video/intro_video_LQ.ogv"
fps=15
seconds=30

for tool in ffmpeg sox rsvg-convert python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "demo/video: required tool '$tool' not found (install ffmpeg, sox, librsvg2-bin, python3)" >&2
    exit 1
  fi
done
# (read whole first: grep -q leaving early would fail the pipe)
encoders=$(ffmpeg -hide_banner -encoders 2>/dev/null || true)
if ! grep -q libtheora <<< "$encoders"; then
  echo "demo/video: this ffmpeg cannot encode Theora" >&2
  exit 1
fi

if [ -f "$target" ] && [ -z "$(find "$src" "$src/../art/lib" "$src/../art/tools/render.py" "$src/../sounds/build.sh" \
    -newer "$target" -type f -print -quit)" ]; then
  echo "demo/video: intro film up to date"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$src/tools/render_film.py" "$work/pictures" >/dev/null
bash "$src/../sounds/build.sh" "$src/sound" "$work/sound" >/dev/null
a="$work/sound/data/audio"
sox -m "$a/film_music.ogg" "$a/rain.ogg" "$a/thunder.ogg" "$a/switch.ogg" -r 44100 -c 2 "$work/track.wav" \
  trim 0 "$seconds" gain -n -3

# The camera drifts in towards the lit window over the first 24 s (an eased
# zoom from 1260 to 1500 units wide, on the 1560-wide painting); rain fades
# in from 7 s; lightning flashes at 12 s; the lamp goes out at 18 s; the
# title rises at 23 s; the last second fades to black.
ease="(0.5-0.5*cos(PI*min(t/24\,1)))"
p="$work/pictures"
mkdir -p "$(dirname "$target")"
ffmpeg -hide_banner -loglevel error -y \
  -loop 1 -framerate "$fps" -i "$p/house_0.png" \
  -loop 1 -framerate "$fps" -i "$p/window_light_0.png" \
  -loop 1 -framerate "$fps" -i "$p/rain_%d.png" \
  -loop 1 -framerate "$fps" -i "$p/title_0.png" \
  -i "$work/track.wav" \
  -filter_complex "\
[1:v]format=rgba,fade=t=out:st=18:d=0.5:alpha=1[lamp];\
[0:v][lamp]overlay=0:0:format=auto,\
scale=w='2*trunc((1260+240*$ease)/2)':h='2*trunc((1260+240*$ease)*0.625/2)':eval=frame,\
crop=1200:750:x='min(max(iw*(0.5-0.09*$ease)-600\,0)\,iw-1200)':y='min(max(ih*(0.5-0.12*$ease)-375\,0)\,ih-750)',\
eq=brightness='0.22*between(t\,12\,12.13)+0.1*between(t\,12.27\,12.4)':eval=frame,format=yuv420p[cam];\
[2:v]format=rgba,fade=t=in:st=7:d=4:alpha=1[rain];\
[cam][rain]overlay=0:0:format=auto[wet];\
[3:v]format=rgba,fade=t=in:st=23:d=2.5:alpha=1[title];\
[wet][title]overlay=0:0:format=auto,fade=t=in:st=0:d=1.5,fade=t=out:st=$((seconds - 1)):d=1,format=yuv420p[v]" \
  -map "[v]" -map 4:a -t "$seconds" -r "$fps" \
  -c:v libtheora -q:v 7 -c:a libvorbis -q:a 4 "$work/film.ogv"
mv "$work/film.ogv" "$target"
echo "demo/video: $(basename "$target") ($(du -k "$target" | cut -f1) KB)"
