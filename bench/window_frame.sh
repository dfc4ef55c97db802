#!/usr/bin/env bash
# The window frame pair (scripts/bench runs it on a display): H0 in the game
# in a real window, full screen at the display's size, against the bare SDL
# loop drawing H0.mfl's pictures in the same window (bench/bare_frame.cpp).
# The game walks from the menu into H0 and stays there 20 s; it says what
# the frames of the scene it ended in cost ("Drawing in H0: ..."): the
# processor time of the whole process a frame (a GL driver rasterises on
# its threads) and the output pixels its draw calls covered a frame. Both
# run at the game's 30 frames a second; ours and the bare loop alternate,
# twice each.
#   bench/window_frame.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2
dir="$work/wframe"
mkdir -p "$dir"
cp -r "$build/game" "$dir/game"
printf 'Intro=1\n' >"$dir/game/debug.dbg"
# Into H0 as a new player (menu, the Casual mode, OK), then 20 s in it.
cat >"$dir/script.txt" <<'EOF'
wait 1500
click 900 290
wait 1200
click 598 252
wait 300
click 612 590
wait 4000
wait 20000
quit
EOF
field() { sed -n "s/.*$1 \([0-9.]*\).*/\1/p" | head -n1; }
ours_cpu=() ours_px=() bare_cpu=() bare_px=()
for run in 1 2; do
  rm -rf "$dir/home"; mkdir -p "$dir/home"
  XDG_DATA_HOME="$dir/home" "$build/app/quillmere" --game "$dir/game" --script "$dir/script.txt" >"$dir/ours$run.txt" 2>&1 || true
  line=$(grep -m1 "^Drawing in H0:" "$dir/ours$run.txt" || true)
  [ -n "$line" ] || { echo "(window frame pair: the game reported no frames in H0)"; return 0 2>/dev/null || exit 0; }
  echo "  ours, run $run: $line"
  ours_cpu+=("$(echo "$line" | sed -n 's/.*processor \([0-9.]*\) ms a frame.*/\1/p')")
  ours_px+=("$(echo "$line" | sed -n 's/.*pixels a frame (\([0-9.]*\) x the.*/\1/p')")
  "$build/bench/qm_bare_frame" "$dir/game" H0 20 >"$dir/bare$run.txt" 2>&1 || true
  bline=$(grep -m1 "^bare frames" "$dir/bare$run.txt" || true)
  [ -n "$bline" ] || { echo "(window frame pair: the bare loop did not run)"; return 0 2>/dev/null || exit 0; }
  echo "  bare, run $run: $bline"
  bare_cpu+=("$(echo "$bline" | sed -n 's/.*processor \([0-9.]*\) ms a frame.*/\1/p')")
  bare_px+=("$(echo "$bline" | sed -n 's/.*pixels a frame (\([0-9.]*\) x the.*/\1/p')")
done
for run in 0 1; do
  awk -v r=$((run + 1)) -v oc="${ours_cpu[$run]}" -v bc="${bare_cpu[$run]}" -v op="${ours_px[$run]}" -v bp="${bare_px[$run]}" 'BEGIN {
    ratio = bc > 0 ? oc / bc : 0
    printf "H0 in a window, run %d: processor %.2f ms a frame  vs bare SDL loop of its pictures %.2f ms  ratio %.2f  goal <= 2  %s\n",
      r, oc, bc, ratio, (bc > 0 && ratio <= 2) ? "met" : "NOT MET"
    printf "H0 in a window, run %d: pixels covered a frame %.2f x the output  (bare loop %.2f x)  goal <= 2.5  %s\n",
      r, op, bp, (op <= 2.5) ? "met" : "NOT MET" }'
done
