set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
[ -f replay.png ] || fail "no screenshot from the first run"
second=$(mktemp -d)
trap 'rm -rf "$second"' EXIT
cp -r "$QM_GAME_SRC" "$second/game"
cp "$QM_CASE/debug.dbg" "$second/game/debug.dbg"
mkdir -p "$second/home"
XDG_DATA_HOME="$second/home" "$QM_BIN" --headless --game "$second/game" --script "$QM_CASE/script.txt" \
  >"$second/out.txt" 2>&1 || fail "the second run failed"
cmp -s replay.png "$second/game/replay.png" || fail "the two runs drew different pictures"
first_save=$(find "$QM_HOME" -name Player.mfdata)
second_save=$(find "$second/home" -name Player.mfdata)
cmp -s "$first_save" "$second_save" || fail "the two runs saved different progress"
echo ok
