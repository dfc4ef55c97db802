set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
[ -f replay.png ] || fail "no screenshot from the plain run"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# fresh NAME: a copy of the game and an empty profile folder.
fresh() { mkdir -p "$work/$1/home"; cp -r "$QM_GAME_SRC" "$work/$1/game"; cp "$QM_CASE/debug.dbg" "$work/$1/game/"; }

fresh recorded
XDG_DATA_HOME="$work/recorded/home" "$QM_BIN" --headless --game "$work/recorded/game" --script "$QM_CASE/script.txt" \
  --record "$work/session.txt" >"$work/recorded.txt" 2>&1 || fail "the recorded run failed"
[ -s "$work/session.txt" ] || fail "no recording written"
seed=$(sed -n 's/^# seed \([0-9]*\)$/\1/p' "$work/session.txt")
[ -n "$seed" ] || fail "the recording does not name its seed"
grep -q '^key Escape$' "$work/session.txt" || fail "the key presses are not in the recording"
cmp -s replay.png "$work/recorded/game/replay.png" || fail "recording changed the session"

fresh replayed
XDG_DATA_HOME="$work/replayed/home" "$QM_BIN" --headless --game "$work/replayed/game" --script "$work/session.txt" \
  --seed "$seed" >"$work/replayed.txt" 2>&1 || fail "the replay failed"
cmp -s "$work/recorded/game/replay.png" "$work/replayed/game/replay.png" || fail "the replay drew a different last picture"
first_save=$(find "$work/recorded/home" -name Player.mfdata)
second_save=$(find "$work/replayed/home" -name Player.mfdata)
[ -n "$first_save" ] && [ -n "$second_save" ] || fail "a run saved no progress"
cmp -s "$first_save" "$second_save" || fail "the replay saved different progress"

# A recording that cannot be written is said at once, and the game still runs.
fresh unwritable
XDG_DATA_HOME="$work/unwritable/home" "$QM_BIN" --headless --game "$work/unwritable/game" --frames 30 \
  --record "$work/no/such/folder/session.txt" >"$work/unwritable.txt" 2>&1 || fail "an unwritable recording stopped the game"
grep -q "cannot write the recording" "$work/unwritable.txt" || fail "no error for an unwritable recording"
echo ok
