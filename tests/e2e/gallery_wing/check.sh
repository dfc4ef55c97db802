set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=../progress.sh
. "$QM_CASE/../progress.sh"
[ -f log.txt ] || fail "no log.txt"
has() { grep -q -- "$1" log.txt || fail "log.txt lacks: $1"; }
[ "$(grep -c 'LOAD:G0' log.txt)" -ge 2 ] || fail "the hall was not entered from the menu and from Final"
has "Add New Event - 8  LOAD:Final"
grep -q "Gallery - " log.txt && fail "the demo's gallery file or hall is damaged: $(grep -m1 'Gallery - ' log.txt)"
save=$(progress_file)
grep -q '<MF_Var name="G0_Visited" type="Int">1</MF_Var>' "$save" || fail "the hall's first visit is not in the progress"
grep -q '<MF_Var name="Story_Finished" type="Int">1</MF_Var>' "$save" || fail "the story's end is not in the progress"
# Every room played here is solved in the progress, which lights its door.
for var in P8_Completed P7_Completed P5_Completed W5_Done P10_Finished P6_Completed P9_Completed; do
  grep -q "<MF_Var name=\"$var\" type=\"Int\">1</MF_Var>" "$save" || fail "$var is not in the progress"
done
has "Add New Event - 9  LOAD:G0"
grep -q "Solutions - P9" log.txt && fail "the memory engine did not deal the demo's table: $(grep -m1 'Solutions - P9' log.txt)"
grep -q '<MF_Var name="P7_Coin" type="Int">2</MF_Var>' "$save" || fail "the coins are not out in the progress"
for shot in p9_start.png p9_mid.png p9_solved.png g0_p9_lit.png p6_start.png p6_mid.png p6_solved.png g0_p6_lit.png p10_start.png p10_mid.png p10_solved.png g0_p10_lit.png w5_start.png w5_mid.png w5_solved.png g0_w5_lit.png p5_start.png p5_mid.png p5_ready.png p5_solved.png g0_p5_lit.png p7_start.png p7_mid.png p7_solved.png g0_p7_lit.png p8_start.png p8_mid.png p8_solved.png g0_p8_lit.png meni.png g0.png final_gallery.png g0_again.png; do
  [ -s "$shot" ] || fail "no screenshot $shot"
done
# P5 was skipped: the played time the level loads log jumps by the skip's
# 15 minutes over the two the meter took to fill.
python3 - <<'PY' || fail "the skip in P5 added no penalty to the played time"
import re, sys
loads = re.findall(r">>> LoadLevel >> (\S+)\s+TS: (\d+):(\d+):(\d+)", open("log.txt", encoding="utf-8", errors="replace").read())
secs = [(name, int(h) * 3600 + int(m) * 60 + int(s)) for name, h, m, s in loads]
i = next(k for k, (name, _) in enumerate(secs) if name == "P5")
sys.exit(0 if secs[i + 1][1] - secs[i][1] >= 15 * 60 + 126 else 1)
PY
echo ok
