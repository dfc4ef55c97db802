#!/usr/bin/env bash
# Makes the intro film data/video/intro_video_LQ.ogv (Theora + Vorbis) from
# text sources: the SVG pictures in src/ (rendered with the art build's
# templating and its lib/; the first shot paints the front scene from its
# level and pictures), the sound recipes in sound/ (rendered by the sounds
# build) and the shots, camera, rain, lamp and title timing below, composed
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

# Three shots. The mere at dusk (0 to 9.5 s, the camera panning right along
# the water towards the house), cross-fading at 8.5 s into the letter with
# the key (a slow push in), cross-fading at 16.5 s into the house at night:
# the camera drifts in towards the lit window, rain sets in from 18 s,
# lightning flashes at 21 s, the lamp goes out at 25 s, the title rises at
# 26 s; the last second fades to black. A dark band along the bottom keeps
# the game's "Skip" readable over every shot.
house_start=16.5   # the house shot's own times below count from here (the lamp: 25 - 16.5 = 8.5)
ease="(0.5-0.5*cos(PI*min(t/12\,1)))"
glide="(0.5-0.5*cos(PI*min(t/9.5\,1)))"
push="(0.5-0.5*cos(PI*min(t/9\,1)))"
p="$work/pictures"
mkdir -p "$(dirname "$target")"
ffmpeg -hide_banner -loglevel error -y \
  -loop 1 -framerate "$fps" -t 9.5 -i "$p/lake_0.png" \
  -loop 1 -framerate "$fps" -t 9 -i "$p/letter_0.png" \
  -loop 1 -framerate "$fps" -i "$p/house_0.png" \
  -loop 1 -framerate "$fps" -i "$p/window_light_0.png" \
  -loop 1 -framerate "$fps" -i "$p/rain_%d.png" \
  -loop 1 -framerate "$fps" -i "$p/title_0.png" \
  -loop 1 -framerate "$fps" -i "$p/band_0.png" \
  -i "$work/track.wav" \
  -filter_complex "\
[0:v]crop=1200:750:x='240*$glide':y=110,setsar=1,format=yuv420p[lake];\
[1:v]scale=w='2*trunc((1440-120*$push)/2)':h='2*trunc((1440-120*$push)*0.625/2)':eval=frame,\
crop=1200:750:x='(iw-1200)*0.55':y='(ih-750)*0.45',setsar=1,format=yuv420p[letter];\
[3:v]format=rgba,fade=t=out:st=8.5:d=0.5:alpha=1[lamp];\
[2:v][lamp]overlay=0:0:format=auto,\
scale=w='2*trunc((1260+240*$ease)/2)':h='2*trunc((1260+240*$ease)*0.625/2)':eval=frame,\
crop=1200:750:x='min(max(iw*(0.5-0.09*$ease)-600\,0)\,iw-1200)':y='min(max(ih*(0.5-0.12*$ease)-375\,0)\,ih-750)',\
eq=brightness='0.22*between(t\,4.5\,4.63)+0.1*between(t\,4.77\,4.9)':eval=frame,format=rgba[cam];\
[4:v]format=rgba,fade=t=in:st=1.5:d=3:alpha=1[rain];\
[cam][rain]overlay=0:0:format=auto,setsar=1,format=yuv420p[house];\
[lake][letter]xfade=transition=fade:duration=1:offset=8.5[ab];\
[ab][house]xfade=transition=fade:duration=1:offset=$house_start[abc];\
[5:v]format=rgba,fade=t=in:st=26:d=2.5:alpha=1[title];\
[abc][6:v]overlay=0:0:format=auto[banded];\
[banded][title]overlay=0:0:format=auto,fade=t=in:st=0:d=1.5,fade=t=out:st=$((seconds - 1)):d=1,format=yuv420p[v]" \
  -map "[v]" -map 7:a -t "$seconds" -r "$fps" \
  -c:v libtheora -q:v 7 -c:a libvorbis -q:a 4 "$work/film.ogv"
mv "$work/film.ogv" "$target"
echo "demo/video: $(basename "$target") ($(du -k "$target" | cut -f1) KB)"
