#!/usr/bin/env bash
# xvfb_session.sh SAMPLES COMMAND...: runs COMMAND inside an X session and,
# while it runs, samples what the X server knows of the game window: one line
# "MAP_STATE WIDTHxHEIGHT+X+Y" whenever it changes. Exits with COMMAND's status.
set -uo pipefail
samples=$1
shift
: >"$samples"
"$@" &
pid=$!
last=
while kill -0 "$pid" 2>/dev/null; do
  state=$(xwininfo -name Quillmere 2>/dev/null | awk '
    /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} /Map State/ {m=$NF}
    END {if (m != "") printf "%s %sx%s+%s+%s\n", m, w, h, x, y}')
  if [ -n "$state" ] && [ "$state" != "$last" ]; then
    echo "$state" >>"$samples"
    last=$state
  fi
  sleep 0.05
done
wait "$pid"
