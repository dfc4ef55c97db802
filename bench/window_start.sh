#!/usr/bin/env bash
# The window start-up pair (scripts/bench runs it on a display): wall time
# from exec to the first menu frames in a real window (the game without its
# intro, windowed, a script that quits after 50 ms of its frames: about
# three at 60 Hz), against the bare SDL program
# opening the same window and decoding and showing the menu's pictures;
# alternately, median of 7 runs each. The wall clock, not processor time: a
# player waits for the window's first frame, and an X server and GL driver
# work on threads and in other processes.
#   bench/window_start.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2
mkdir -p "$work/wstart/home"
cp -r "$build/game" "$work/wstart/game"
printf 'Intro=1\n' >"$work/wstart/game/debug.dbg"
printf 'wait 50\nquit\n' >"$work/wstart/quit.txt"
wall_of() { local s; s=$(date +%s%N); "$@" >/dev/null 2>&1 || true; echo $(( ($(date +%s%N) - s) / 1000000 )); }
: >"$work/wours.txt"; : >"$work/wbare.txt"
for _ in 1 2 3 4 5 6 7; do
  rm -rf "$work/wstart/home"/*
  XDG_DATA_HOME="$work/wstart/home" wall_of "$build/app/quillmere" --windowed --game "$work/wstart/game" --script "$work/wstart/quit.txt" >>"$work/wours.txt"
  wall_of "$build/bench/qm_bare_start" "$work/wstart/game" >>"$work/wbare.txt"
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
awk -v o="$(median "$work/wours.txt")" -v b="$(median "$work/wbare.txt")" 'BEGIN {
  printf "start-up to the first menu frame, in a window %d ms wall  vs bare SDL window + decode of the menu pictures %d ms  ratio %.2f  goal <= 1.5  %s\n",
    o, b, (b > 0 ? o / b : 0), (b > 0 && o / b <= 1.5) ? "met" : "NOT MET" }'
