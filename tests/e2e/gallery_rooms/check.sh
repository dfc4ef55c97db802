set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=../progress.sh
. "$QM_CASE/../progress.sh"
[ -f log.txt ] || fail "no log.txt"
save=$(progress_file)
var() { grep -q "<MF_Var name=\"$1\" type=\"Int\">$2</MF_Var>" "$save" || fail "the progress lacks $1 = $2"; }
not_var() { grep -q "<MF_Var name=\"$1\" type=\"Int\">" "$save" && fail "$1 is in the progress before its room was played"; return 0; }
# The first run: the wing's puzzle rooms, the pantry, the landing, the cave,
# the letter cabinet and the door lock behind it solved, in the progress.
for room in P8 P7 P5 W5 P10 P6 P9 H6 H4 H39 P11 H41; do grep -q "LOAD:$room" log.txt || fail "the hall's door did not lead into $room"; done
for v in P8_Completed P7_Completed P5_Completed W5_Done P10_Finished P6_Completed P9_Completed; do var "$v" 1; done
grep -q "Solutions - P9" log.txt && fail "the memory engine did not deal the demo's table: $(grep -m1 'Solutions - P9' log.txt)"
grep -q '<MF_Var name="P7_Coin" type="Int">2</MF_Var>' "$save" || fail "the coins are not out in the progress"
# P5 was skipped: the played time the level loads log jumps by the skip's
# 15 minutes over the two the meter took to fill.
python3 - <<'PY' || fail "the skip in P5 added no penalty to the played time"
import re, sys
loads = re.findall(r">>> LoadLevel >> (\S+)\s+TS: (\d+):(\d+):(\d+)", open("log.txt", encoding="utf-8", errors="replace").read())
secs = [(name, int(h) * 3600 + int(m) * 60 + int(s)) for name, h, m, s in loads]
i = next(k for k, (name, _) in enumerate(secs) if name == "P5")
sys.exit(0 if secs[i + 1][1] - secs[i][1] >= 15 * 60 + 126 else 1)
PY
not_var P1_Completed
var H6_Key 1
var H4_MirrorDown 1
var H39_Finished 1
var P11_Decoded 1
var H41_DoorOpen 1
grep -q 'name="P11_Code" type="String">MEREMISTREEDDAWN<' "$save" || fail "the letter wheels do not read the word in the progress"
grep -q "H41_outer >>> hide" log.txt || fail "the open door did not take its wheels"
not_var H43_Finished
not_var H9-2_Done
not_var H18_State
not_var Gun_Done
not_var H14w_Done
not_var H22_Done
grep -q "Solutions - " log.txt && fail "the demo's solution table is damaged: $(grep -m1 'Solutions - ' log.txt)"
grep -q "Gallery - " log.txt && fail "the gallery file or hall is damaged: $(grep -m1 'Gallery - ' log.txt)"
[ "$(grep -c 'LOAD:G0' log.txt)" -ge 5 ] || fail "a room's way back did not lead to the hall"
cp "$save" halfway.mfdata

# The second start, from the halfway save: the other rooms.
mv log.txt log1.txt
"$QM_BIN" --headless --game . --script "$QM_CASE/script2.txt" > out2.txt 2>&1 || fail "the second run failed: $(tail -n 20 out2.txt)"
[ -f log.txt ] || fail "no log.txt of the second run"
var H6_Key 1
var H43_Finished 1
var H9-2_Done 1
var H5a_Phase 5
var H18_State 6
var Gun_Done 1
var H14w_Done 1
var H22_Done 1
grep -q "LOAD:H22" log.txt || fail "the hall's door did not lead into H22"
grep -q "LOAD:P1" log.txt || fail "the hall's door did not lead into P1"
var P1_Completed 1
grep -q "H22_Class - \|Solutions - H22" log.txt && fail "the machine room logged a fault: $(grep -m1 "H22_Class - \|Solutions - H22" log.txt)"
grep -q 'finished="1">1092</SO_Item>' "$save" || fail "the reel's lashing is not cut in the progress"
progress_bar "$save" | grep -q "H9_SickleLarge" && fail "the sickle is still in the bar after cutting the lashing"
grep -q "OnHOFinished() H9_SickleLarge" log.txt || fail "the loft's reward was not given"
grep -q 'finished="1">H9-2-Lock</SO_Item>\|<Level name="H9-2" class="HiddenScene" completed="1"' "$save" || fail "the loft is not completed in the progress"
# Every room solved in the progress at the end.
python3 - "$save" <<'PY' || fail "a room is not solved in the progress"
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
want = {"P8_Completed": 1, "P7_Completed": 1, "P5_Completed": 1, "W5_Done": 1, "P10_Finished": 1, "P6_Completed": 1, "P9_Completed": 1, "P1_Completed": 1, "H14w_Done": 1, "Gun_Done": 1, "H18_State": 6, "H6_Key": 1, "H4_MirrorDown": 1, "H39_Finished": 1, "H43_Finished": 1, "H9-2_Done": 1, "H5a_Phase": 5, "H22_Done": 1, "P11_Decoded": 1, "H41_DoorOpen": 1}
for name, value in want.items():
    m = re.search(r'<MF_Var name="%s" type="Int">(-?\d+)</MF_Var>' % re.escape(name), text)
    if not m or int(m.group(1)) < value:
        sys.exit("%s is %s" % (name, m.group(1) if m else "missing"))
PY
# Every door of these rooms lit in the hall at the end: its fan-light glows
# (the doors' pictures in G0.mfl: frame 1 open and dark, frame 2 lit).
glow() { convert "$1" -format "%[fx:int(255*p{$2}.g)]" info:; }
for door in H18:176,195 H39:392,195 H43:500,195 H6:608,195 H9-2:824,195 H14w:716,195 H5a:932,195 Gun:1040,195 H4:1088,485 H22:284,195 P11:872,485 P1:116,485 P5:224,485 P6:332,485 P7:440,485 P8:548,485 P9:656,485 P10:764,485 W5:980,485; do
  at=${door#*:}
  [ "$(glow g0.png "$at")" -lt 60 ] || fail "the door of ${door%%:*} was lit before its room was played"
  [ "$(glow g0_all.png "$at")" -gt 100 ] || fail "the door of ${door%%:*} is not lit at the end"
done
for shot in p8_start p8_mid p8_solved g0_p8_lit p7_start p7_mid p7_solved g0_p7_lit p5_start p5_mid p5_ready p5_solved g0_p5_lit w5_start w5_mid w5_solved g0_w5_lit p10_start p10_mid p10_solved g0_p10_lit p6_start p6_mid p6_solved g0_p6_lit p9_start p9_mid p9_solved g0_p9_lit p1_start p1_mid p1_solved g0_p1_lit g0 h6_mid h6_done h4_mid h4_done h39_mid h39_done p11_start p11_mid p11_solved h41_mid h41_open g0_half g0_second h43_mid h43_skip_ready h43_done h9-2_mid h9-2_done h18_free h18_mid h18_done gun_mid gun_done h14w_mid h14w_done h5a_mid h5a_done h22_start h22_mid h22_done g0_all; do
  [ -s "$shot.png" ] || fail "no screenshot $shot.png"
done
echo ok
