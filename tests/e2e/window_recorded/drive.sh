#!/usr/bin/env bash
# drive.sh QUILLMERE GAME_DIR SESSION: inside a virtual X server, starts the
# game in a real window on the virtual clock, recording to SESSION, and plays
# it with xdotool as a player would: the pointer moved and clicked over the
# window (1280 x 800 pixels for the 1200 x 750 canvas), keys pressed, the
# Home key's screenshot, and the window closed by a signal.
set -u
bin=$1 game=$2 session=$3
"$bin" --game "$game" --virtual-clock --record "$session" --seed 5 >"$game/../out.txt" 2>&1 &
pid=$!
if ! timeout 60 xdotool search --sync --onlyvisible --name Quillmere >/dev/null; then
  echo "no game window"
  kill -TERM "$pid"
  wait "$pid"
  exit 3
fi
sleep 3
# A canvas point in window pixels.
at() { xdotool mousemove "$(($1 * 1280 / 1200))" "$(($2 * 800 / 750))"; }
# A key pressed for a fifth of a second, as a finger does: a tap shorter than
# a frame reaches the game as a hit alone, which no script line can repeat.
press() { xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; }
at 900 290; xdotool click 1; sleep 1.5   # the first profile's slot
at 598 252; xdotool click 1; sleep 0.5
at 612 590; xdotool click 1; sleep 1.5   # play
at 400 300; sleep 3
at 820 600; xdotool click 1; sleep 2     # the fuse box
press Escape; sleep 1.5                  # back to the front of the house
at 598 500; sleep 1
at 820 600; xdotool click 1; sleep 2     # the fuse box again (no rain in the picture)
press Home; sleep 1                      # the screenshot key, held
kill -TERM "$pid"
wait "$pid"
