#!/usr/bin/env bash
# run_case.sh QUILLMERE GAME_DIR CASE_DIR MODE
# Copies the game directory into a scratch folder, adds the case's debug.dbg,
# runs the script (headless, or in a real window under Xvfb), then runs the
# case's check.sh inside the scratch game directory. An optional prepare.sh
# runs before the script.
set -euo pipefail
bin=$1 game=$2 case=$3 mode=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$game" "$work/game"
mkdir -p "$work/home"
[ -f "$case/debug.dbg" ] && cp "$case/debug.dbg" "$work/game/debug.dbg"
export XDG_DATA_HOME="$work/home"
# A case may prepare the profile folder first (for example a save to start from).
if [ -f "$case/prepare.sh" ]; then
  QM_BIN="$bin" QM_GAME="$work/game" QM_WORK="$work" bash "$case/prepare.sh"
fi
status=0
if [ "$mode" = xvfb ]; then
  xvfb-run -a -s "-screen 0 1280x800x24" "$bin" --game "$work/game" --windowed --script "$case/script.txt" \
    >"$work/out.txt" 2>&1 || status=$?
else
  "$bin" --headless --game "$work/game" --script "$case/script.txt" >"$work/out.txt" 2>&1 || status=$?
fi
if [ "$status" -ne 0 ]; then
  echo "quillmere exited with $status"; tail -n 40 "$work/out.txt"; exit 1
fi
cd "$work/game"
export QM_RUN_OUTPUT="$work/out.txt" QM_HOME="$work/home" QM_BIN="$bin" QM_GAME_SRC="$game" QM_CASE="$case"
bash "$case/check.sh"
