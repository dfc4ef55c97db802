set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=../progress.sh
. "$QM_CASE/../progress.sh"
[ -f log.txt ] || fail "no log.txt"
grep -q "LoadLevel >> G0" log.txt || fail "play did not lead back to the hall"
grep -q "Add New Event - 8  LOAD:P7" log.txt || fail "the coin box was not entered"
grep -q "Add New Event - 8  LOAD:P5" log.txt || fail "the observatory was not entered"
grep -q "Gallery - " log.txt && fail "the demo's gallery file or hall is damaged: $(grep -m1 'Gallery - ' log.txt)"
save=$(progress_file)
for var in P8_Completed P7_Completed P5_Completed; do
  grep -q "<MF_Var name=\"$var\" type=\"Int\">1</MF_Var>" "$save" || fail "$var is not in the progress"
done
for shot in g0_halfway.png p7_solved.png p5_solved.png g0_p5_lit.png; do
  [ -s "$shot" ] || fail "no screenshot $shot"
done
echo ok
