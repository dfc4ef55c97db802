set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
[ -f log.txt ] || fail "no log.txt"
out=${QM_RUN_OUTPUT:-/dev/null}
folder=$(find "$QM_HOME" -type d -name TQMR_1_5_1 | head -n 1)
[ -n "$folder" ] || fail "no profile folder"
profiles=$folder/profiles.xml
grep -q '<Profile active="0">Player</Profile>' "$profiles" || fail "the first-run profile is not kept: $(cat "$profiles")"
grep -q '<Profile active="1">Anna</Profile>' "$profiles" || fail "the typed profile is not the active one: $(cat "$profiles")"
save=$folder/Anna.mfdata
[ -f "$save" ] || fail "no save of Anna"
grep -q '<GameMode>1</GameMode>' "$save" || fail "the chosen mode is not saved"
grep -q '<Sparkle>0</Sparkle>' "$save" || fail "the sparkles option is not saved"
music=$(sed -n 's:.*<MusicVol>\([0-9.]*\)</MusicVol>.*:\1:p' "$save")
awk -v m="$music" 'BEGIN { exit !(m > 0.05 && m < 0.3) }' || fail "the music volume is not saved ($music)"
grep -q 'Mode selection' "$out" || fail "the mode choice never came up"
grep -q 'Add New Event - 8  LOAD:H0' log.txt || fail "play never reached H0"
grep -q 'UseItem' <(grep -a 'TutorialsDone' "$save") || fail "the key's tutorial step is not kept as shown"
for shot in menu profiles typed modes tutorial options credits; do
  [ -s "$shot.png" ] || fail "no screenshot $shot.png"
done

# The next start: the same profile and mode, no mode choice, no tutorial again.
second=$(mktemp -d)
trap 'rm -rf "$second"' EXIT
cp -r "$QM_GAME_SRC" "$second/game"
cp "$QM_CASE/debug.dbg" "$second/game/debug.dbg"
XDG_DATA_HOME="$QM_HOME" "$QM_BIN" --headless --game "$second/game" --script "$QM_CASE/script2.txt" \
  >"$second/out.txt" 2>&1 || fail "the second run failed"
grep -q 'newPlayer(Anna)' "$second/out.txt" || fail "the second run did not load Anna"
if grep -q 'Mode selection' "$second/out.txt"; then fail "the mode choice came up again"; fi
grep -q 'Add New Event - 8  LOAD:H0' "$second/game/log.txt" || fail "the second run never reached H0"
if grep -q 'tutorial step UseItem' "$second/out.txt"; then fail "the tutorial step showed again"; fi
grep -q '<GameMode>1</GameMode>' "$save" || fail "the mode was lost on the second run"
echo ok
