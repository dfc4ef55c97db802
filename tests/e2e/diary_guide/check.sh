set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
[ -f log.txt ] || fail "no log.txt"
out=${QM_RUN_OUTPUT:-/dev/null}
folder=$(find "$QM_HOME" -type d -name TQMR_1_5_1 | head -n 1)
save=$folder/Player.mfdata
[ -f "$save" ] || fail "no save of Player"
grep -q '<GameMode>2</GameMode>' "$save" || fail "the chosen mode is not saved"
grep -q 'tutorial step UseItem' "$out" || fail "the key's tutorial step never showed"
grep -a 'TutorialsState' "$save" | grep -q '>2<' || fail "skipping the tutorials is not kept"
grep -a 'DiaryUnlocked' "$save" | grep -q '>1<' || fail "the diary is not unlocked"
grep -q 'poem.0' "$save" || fail "the poem is not among the diary's pages"
grep -q 'showText W2_Note' "$out" || fail "the note's text never showed"
grep -q 'Add New Event - 9  LOAD:W2' log.txt || fail "the fuse box never opened"
grep -q 'SG/Page2.jpg' "$out" || fail "the guide never turned to its second page"
for shot in tutorial note diary closed guide guide_big guide_page2; do
  [ -s "$shot.png" ] || fail "no screenshot $shot.png"
done
# The open diary covers the scene: its picture differs from the closed view.
cmp -s diary.png closed.png && fail "the diary did not open"
cmp -s guide.png guide_page2.png && fail "the guide's page did not change"
echo ok
