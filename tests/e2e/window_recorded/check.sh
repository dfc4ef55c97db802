# A session played in a real window under a virtual X server, driven by
# xdotool and recorded, then replayed headless with the seed it names: the
# same screenshot (the window's grab against the software renderer's, as the
# window cases compare them) and the same save, byte for byte.
set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/deps.sh lists it)"
fresh() { rm -rf "$1"; mkdir -p "$1/home"; cp -r "$QM_GAME_SRC" "$1/game"; cp "$QM_CASE/debug.dbg" "$1/game/"; }

for attempt in 1 2; do
  fresh recorded
  status=0
  XDG_DATA_HOME="$PWD/recorded/home" xvfb-run -a -s "-screen 0 1280x800x24" \
    bash "$QM_CASE/drive.sh" "$QM_BIN" "$PWD/recorded/game" "$PWD/session.txt" || status=$?
  # A fresh virtual X server now and then does not take the game's
  # connection: that run is said and done again once.
  [ "$status" -eq 3 ] && [ "$attempt" = 1 ] && { echo "the game's window never showed; again"; continue; }
  [ "$status" -eq 0 ] || { tail -n 30 recorded/out.txt; fail "the window run failed ($status)"; }
  break
done
[ -s session.txt ] || fail "no recording written"
grep -q '^click ' session.txt || fail "the clicks are not in the recording"
grep -q '^\(key\|hold\) Escape' session.txt || fail "the keys are not in the recording"
grep -q '^quit$' session.txt || fail "the window's closing is not in the recording"
seed=$(sed -n 's/^# seed \([0-9]*\)$/\1/p' session.txt)
[ -n "$seed" ] || fail "the recording does not name its seed"
shot=$(find recorded/game/screenShots -name '*.PNG' | head -1)
[ -n "$shot" ] || fail "the Home key wrote no screenshot in the window"

fresh replayed
XDG_DATA_HOME="$PWD/replayed/home" "$QM_BIN" --headless --desktop 1280x800 --game "$PWD/replayed/game" \
  --script session.txt --seed "$seed" >replayed/out.txt 2>&1 || fail "the replay failed"
again="replayed/game/screenShots/$(basename "$shot")"
[ -f "$again" ] || fail "the replay wrote no $(basename "$shot")"
echo -n "last screenshot: "
"$QM_FRAME_COMPARE" "$shot" "$again" || fail "the replay drew a different last picture"
first_save=$(find recorded/home -name Player.mfdata)
second_save=$(find replayed/home -name Player.mfdata)
[ -n "$first_save" ] && [ -n "$second_save" ] || fail "a run saved no progress"
cmp -s "$first_save" "$second_save" || fail "the replay saved different progress"
echo ok
