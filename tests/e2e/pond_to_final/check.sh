set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
[ -f log.txt ] || fail "no log.txt"
out=${QM_RUN_OUTPUT:-/dev/null}
has() { grep -q -- "$1" log.txt || fail "log.txt lacks: $1"; }
has "LOAD:H17"
grep -q "diary Unlock page6" "$out" || fail "the pond did not add its diary page"
has "LOAD:P2"
for k in 1 2 3; do has "Add New Event - 13  key$k:move:0.05,0,85,0"; done
has "LOAD:H35"
has "LOAD:P3"
has "Add New Event - 13  P3_Acid_Icon:give"
has "LOAD:Final"
has "Add New Event - 0  TheEnd"
grep -q "diary Unlock page18" "$out" || fail "the closing page was not added"
save=$(find "$QM_HOME" -name '*.mfdata' ! -name default.mfdata | head -n 1)
[ -n "$save" ] || fail "no progress file"
for v in H17_Finished P2_State P3_State; do grep -q "$v" "$save" || fail "$v is not in the progress"; done
grep -q 'finished="1">1340</SO_Item>' "$save" || fail "the cellar lock is not finished"
grep -q '<SO_Item locked="0" finished="0">1341</SO_Item>' "$save" || fail "the cellar door is not open"
grep -q '<SO_Item locked="0" finished="0">1343</SO_Item>' "$save" || fail "the way down to the cellar is not open"
for shot in h17_pond.png h17_solved.png p2_start.png p2_stage2.png h35.png p3_fluid1.png p3_solved.png h35_open.png final.png; do
  [ -s "screenShots/$shot" ] || [ -s "$shot" ] || fail "no screenshot $shot"
done
echo ok
