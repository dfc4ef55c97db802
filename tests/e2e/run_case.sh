#!/usr/bin/env bash
# run_case.sh QUILLMERE GAME_DIR CASE_DIR MODE [FRAME_COMPARE]
# Copies the game directory into a scratch folder, adds the case's debug.dbg,
# runs the script, then runs the case's check.sh. An optional prepare.sh
# runs before a headless run's script.
#
# headless: one headless run; check.sh runs inside its game directory.
# sound: one run in a real window under a virtual X server, on the real
#   clock, its sound written by the mixer's file device to heard.wav in the
#   scratch folder (QM_HEARD); check.sh runs inside its game directory.
# xvfb: for each line "WIDTHxHEIGHT [ARGS...]" of the case's screens file
#   (default: "1280x800 --windowed"), a real window under a virtual X server
#   of that size and a headless run at the same desktop size, both on the
#   virtual clock with the same script and seed, so the same frames are
#   drawn; the window system's view of the game window is sampled while it
#   runs. check.sh runs in the scratch folder, which holds per screen
#   SIZE/window/game, SIZE/headless/game and SIZE/xwininfo.txt.
set -euo pipefail
bin=$1 game=$2 case=$3 mode=$4 compare=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
# QM_KEEP_WORK=1 keeps the scratch folder for a look at what the runs left.
if [ -n "${QM_KEEP_WORK:-}" ]; then echo "scratch folder: $work"; else trap 'rm -rf "$work"' EXIT; fi

# prepare DIR: a fresh game directory and profile folder under DIR.
prepare() {
  mkdir -p "$1/home"
  cp -r "$game" "$1/game"
  [ -f "$case/debug.dbg" ] && cp "$case/debug.dbg" "$1/game/debug.dbg"
  return 0
}

# run DIR COMMAND...: runs the game with DIR's profile folder; fails loudly.
run() {
  local dir=$1 status=0
  shift
  XDG_DATA_HOME="$dir/home" "$@" >"$dir/out.txt" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "quillmere exited with $status: $*"; tail -n 40 "$dir/out.txt"; exit 1
  fi
}

export QM_BIN="$bin" QM_GAME_SRC="$game" QM_CASE="$case" QM_FRAME_COMPARE="$compare"
# A case without a script drives the game itself: its check.sh runs in the
# scratch folder (QM_WORK) and starts what it needs.
if [ ! -f "$case/script.txt" ]; then
  cd "$work"
  export QM_WORK="$work"
  bash "$case/check.sh"
  exit $?
fi
# The checks read the game's debug lines: the runs are listened to, as by a
# debugger, unless the case asks for a quiet terminal (a file "quiet").
if [ -f "$case/quiet" ]; then unset QM_DEBUG_OUTPUT; else export QM_DEBUG_OUTPUT=1; fi
if [ "$mode" = xvfb ]; then
  screens="$work/screens"
  if [ -f "$case/screens" ]; then grep -v '^\s*\(#\|$\)' "$case/screens" >"$screens"; else echo "1280x800 --windowed" >"$screens"; fi
  while read -r size args; do
    prepare "$work/$size/window"
    prepare "$work/$size/headless"
    # The two runs side by side.
    # shellcheck disable=SC2086
    run "$work/$size/headless" "$bin" --headless --game "$work/$size/headless/game" --script "$case/script.txt" \
      --desktop "$size" --seed 1 $args &
    headless=$!
    for attempt in 1 2; do
      # shellcheck disable=SC2086
      run "$work/$size/window" xvfb-run -a -s "-screen 0 ${size}x24" \
        bash "$here/xvfb_session.sh" "$work/$size/xwininfo.txt" \
        "$bin" --game "$work/$size/window/game" --script "$case/script.txt" --virtual-clock --seed 1 $args
      # A fresh virtual X server now and then does not take the game's
      # connection, and SDL then draws off-screen: nothing of the game is
      # tested. That run is said and done again once, from the start.
      [ -s "$work/$size/xwininfo.txt" ] && break
      echo "$size: the X server never showed the game's window ($(grep -m1 'Video driver' "$work/$size/window/out.txt" || echo 'no driver line')); run $attempt of 2"
      [ "$attempt" = 2 ] && break
      rm -rf "${work:?}/$size/window"
      prepare "$work/$size/window"
    done
    wait "$headless" || exit 1
  done <"$screens"
  cd "$work"
  export QM_RUN_OUTPUT="$work"
elif [ "$mode" = sound ]; then
  prepare "$work"
  # The mixer writes what it plays to a file instead of a sound card; no
  # dither, so digital silence stays exact zeros.
  printf '[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\nhrtf = false\ndither = false\n[wave]\nfile = %s\n' \
    "$work/heard.wav" >"$work/alsoft.conf"
  run "$work" env ALSOFT_CONF="$work/alsoft.conf" ALSOFT_DRIVERS=wave ALSOFT_LOGLEVEL=0 \
    xvfb-run -a -s "-screen 0 1280x800x24" "$bin" --game "$work/game" --script "$case/script.txt" --windowed --seed 1
  [ -s "$work/heard.wav" ] || { echo "the mixer wrote no sound file"; tail -n 20 "$work/out.txt"; exit 1; }
  cd "$work/game"
  export QM_RUN_OUTPUT="$work/out.txt" QM_HEARD="$work/heard.wav"
else
  prepare "$work"
  # A case may prepare the profile folder first (for example a save to start from).
  if [ -f "$case/prepare.sh" ]; then
    XDG_DATA_HOME="$work/home" QM_BIN="$bin" QM_GAME="$work/game" QM_WORK="$work" bash "$case/prepare.sh"
  fi
  run "$work" "$bin" --headless --game "$work/game" --script "$case/script.txt"
  cd "$work/game"
  export QM_RUN_OUTPUT="$work/out.txt" QM_HOME="$work/home" XDG_DATA_HOME="$work/home"
fi
bash "$case/check.sh"
