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
for shot in meni.png g0.png final_gallery.png g0_again.png; do
  [ -s "$shot" ] || fail "no screenshot $shot"
done
echo ok
