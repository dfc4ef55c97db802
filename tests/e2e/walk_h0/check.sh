set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
[ -f log.txt ] || fail "no log.txt"
out=${QM_RUN_OUTPUT:-/dev/null}
has() { grep -q -- "$1" log.txt || fail "log.txt lacks: $1"; }
has "Add New Event - 8  LOAD:H0"
has "Add New Event - 9  LOAD:W2"
has "curScene.back=H0"
has "DoOnCode:1000    0"
has "DoOnCode:HIT-1001    0"
has "Add New Event - 13  H0_main_door_open:show"
has "Add New Event - 8  LOAD:H5"
grep -q "Holding item code=1000" "$out" || fail "the key never reached the hand"
[ "$(grep -c 'showText NOP' "$out" || true)" -eq 1 ] || fail "the NOP note is not shown exactly once"
save=$(find "$QM_HOME" -name '*.mfdata' ! -name default.mfdata | head -n 1)
[ -n "$save" ] || fail "no progress file"
grep -q '1000' "$save" || fail "the lock is not in the progress"
echo ok
