set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
[ -f log.txt ] || fail "no log.txt"
out=${QM_RUN_OUTPUT:-/dev/null}
has() { grep -q -- "$1" log.txt || fail "log.txt lacks: $1"; }
# every scene of the walkthrough was entered, in the order it is played
order=$(grep -o 'LOAD:[A-Za-z0-9]*' log.txt | sed 's/LOAD://' | awk '!seen[$0]++' | tr '\n' ' ')
[ "$order" = "meni H0 H5 W2 H9 W7 H17 P2 H35 P3 Final " ] || fail "the scenes were first entered in the order: $order"
grep -q "Holding item code=1000" "$out" || fail "the key was not taken from the bar"
grep -q "Holding item code=1028" "$out" || fail "the broom was not taken from the bar"
grep -q "Holding item code=1018" "$out" || fail "the fire-wood was not taken from the bar"
grep -q "Holding item code=1340" "$out" || fail "the acid was not taken from the bar"
has "DoOnCode:1000    0"
[ "$(grep -c 'Add New Event - 0  W2_Done' log.txt)" -eq 1 ] || fail "W2_Done not posted exactly once"
has "OnHOFinished() H9_broom_item"
has "Add New Event - 0  FireOn"
has "Add New Event - 13  P3_Acid_Icon:give"
has "Add New Event - 0  TheEnd"
for page in poem page2a page6 page18; do
  grep -q "diary Unlock $page" "$out" || fail "the diary page $page was not unlocked"
done
. "$QM_CASE/../progress.sh"
save=$(progress_file)
progress_shows_scenes_done "$save" H0 W2 H9 H5 W7 H17 P2 H35 Final
[ "$(progress_bar "$save")" = "" ] || fail "items are left in the bar: $(progress_bar "$save")"
progress_shows_pages "$save" poem page2a page6 page18
for shot in h0_bar_key h0_door_open w2_lever h0_lights h9_list h9_done h0_wood h5_swept w7_fire \
  h17_pond h17_solved p2_start p2_stage2 h35 p3_fluid1 p3_solved h35_open final; do
  [ -s "$shot.png" ] || fail "no screenshot $shot.png"
done
echo ok
