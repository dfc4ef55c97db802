set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
. "$QM_CASE/../progress.sh"
# The first run: left in the hall with the shed done and the two items held.
[ -f log.txt ] || fail "no log.txt"
grep -q "OnHOFinished() H9_broom_item" log.txt || fail "the shed was not finished"
save=$(progress_file)
progress_shows_scenes_done "$save" H0 W2 H9
# quitting in the hall keeps its way back, the front of the house, as the place to return to
grep -q '<MF_Var name="LVL" type="String">H0</MF_Var>' "$save" || fail "the progress does not name the front of the house as the scene to return to"
items=$(progress_bar "$save")
[ "$items" = "H9_broom_item:1028:1 H0_fire-wood:1018:1" ] || fail "the bar in the halfway progress is \"$items\""
grep -q 'finished="1">1028</SO_Item>' "$save" && fail "the cobwebs are swept before the second start"
cp "$save" halfway.mfdata

# The second start on the same profile folder.
mv log.txt log1.txt
"$QM_BIN" --headless --game . --script "$QM_CASE/script2.txt" > out2.txt 2>&1 || fail "the second run failed: $(tail -n 20 out2.txt)"
[ -f log.txt ] || fail "no log.txt of the second run"
first=$(grep -o 'LOAD:[A-Za-z0-9]*' log.txt | grep -v 'LOAD:meni' | head -n 1)
[ "$first" = "LOAD:H0" ] || fail "the second start went to ${first:-nowhere}, not where the progress said"
grep -q "addToInventory = H9_broom_item" out2.txt || fail "the broom was not restored to the bar"
grep -q "addToInventory = H0_fire-wood" out2.txt || fail "the fire-wood was not restored to the bar"
grep -q "Holding item code=1028" out2.txt || fail "the broom was not taken from the restored bar"
grep -q "Holding item code=1018" out2.txt || fail "the fire-wood was not taken from the restored bar"
grep -q "Add New Event - 0  FireOn" log.txt || fail "the fire was not lit"
grep -q "diary Unlock page2a" out2.txt || fail "the fireplace page was not added"
grep -q "Add New Event - 8  LOAD:H17" log.txt || fail "the pond did not open after the sweep"
progress_shows_scenes_done "$save" H0 W2 H9 H5 W7
[ "$(progress_bar "$save")" = "" ] || fail "items are left in the bar: $(progress_bar "$save")"
# The diary keeps the note's poem from the first run beside the fireplace's page.
progress_shows_pages "$save" poem page2a
for shot in h9_done h0_wood h5_before_quit h0_again h5_again h5_swept w7_fire h17_again diary2; do
  [ -s "$shot.png" ] || fail "no screenshot $shot.png"
done

# The third start: only a look into the diary. Its pages are all there and
# the book opens where the second run left it, on the fireplace's page.
mv log.txt log2.txt
"$QM_BIN" --headless --game . --script "$QM_CASE/script3.txt" > out3.txt 2>&1 || fail "the third run failed: $(tail -n 20 out3.txt)"
progress_shows_pages "$save" poem page2a
grep -q '<CurrentPage>1</CurrentPage>' "$save" || fail "the diary does not stay on the fireplace's page"
[ -s diary3.png ] || fail "no screenshot diary3.png"
# Only the played time on the book differs between the two pictures.
"$QM_FRAME_COMPARE" diary2.png diary3.png >/dev/null || fail "the diary opens elsewhere than the second run left it"
echo ok
