set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
. "$QM_CASE/../progress.sh"
[ -f log.txt ] || fail "no log.txt"
out=${QM_RUN_OUTPUT:-/dev/null}
has() { grep -q -- "$1" log.txt || fail "log.txt lacks: $1"; }
has "Add New Event - 9  LOAD:W2"
# the note adds the poem page
grep -q "diary Unlock poem" "$out" || fail "the W2 note did not unlock the poem"
# a wrong lion resets all five, then the order frees the lever
has "Add New Event - 4  W2_lion_1:reset"
has "Add New Event - 4  W2_lever:unlocked"
[ "$(grep -c 'Add New Event - 0  W2_Done' log.txt)" -eq 1 ] || fail "W2_Done not posted exactly once"
has "Add New Event - 13  H0_shed_glow:show"
has "Add New Event - 13  H0_window_lit:show"
# back in H0, with the shed unlocked
[ "$(grep -c 'Add New Event - 8  LOAD:H0\|Add New Event - 9  LOAD:H0' log.txt)" -ge 1 ] || fail "never back in H0"
has "Add New Event - 8  LOAD:H5"
has "Add New Event - 9  LOAD:W7"
has "Add New Event - 0  FireOn"
has "Add New Event - 13  W7_fire7:show"
grep -q "diary Unlock page2a" "$out" || fail "the fireplace page was not added"
save=$(find "$QM_HOME" -name '*.mfdata' ! -name default.mfdata | head -n 1)
[ -n "$save" ] || fail "no progress file"
grep -q 'W2_Finished' "$save" || fail "the fuse box is not in the progress"
grep -q '<SO_Item locked="0" finished="0">H9-Lock</SO_Item>' "$save" || fail "the shed is not unlocked"
# the owl was found: gone from the morphing list of the progress, the others kept
# (read whole first: a grep -q ending the pipe early would fail it under pipefail)
to_find=$(progress_morphs "$save")
found=$(progress_morphs "$save" found)
grep -qx H0_morph_1 <<<"$to_find" && fail "the found morphing object is still to be found in the progress"
grep -qx H0_morph_1 <<<"$found" || fail "the progress does not list the owl as found"
grep -qx H5_morph_1 <<<"$to_find" || fail "the hall's morphing object is missing from the progress"
has "Add New Event - 0  HideMorphDialog"
for shot in h0_morph.png w2_note.png w2_reset.png w2_lever.png h0_lights.png h5_details.png w7_fire.png; do
  [ -s "screenShots/$shot" ] || [ -s "$shot" ] || fail "no screenshot $shot"
done
echo ok
