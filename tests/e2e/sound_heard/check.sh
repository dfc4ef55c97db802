# What the player heard: the recording of the mixer's output, measured
# against the game's own sound files (analyse.py says what each check is).
set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
[ -f log.txt ] || fail "no log.txt"
grep -q "Info - Sound device: " log.txt || fail "the log does not name the sound device"
if grep -q "Sound .* is not defined" log.txt; then
  grep "is not defined" log.txt
  fail "the game asked for sounds it does not define"
fi
grep -q "Holding item code=1000" "$QM_RUN_OUTPUT" || fail "the key was never taken from the bar"
grep -q "DoOnCode:HIT-1001" log.txt || fail "the front door never opened"
python3 "$QM_CASE/analyse.py" "$QM_HEARD" .
