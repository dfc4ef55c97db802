# The hint alone led a fresh profile to the closing scene: the script clicked
# only the menu's way in, the hint button and the points the hints named, and
# the sparkles came in the walkthrough's order.
set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
[ -f log.txt ] || fail "no log.txt"
has() { grep -aq -- "$1" log.txt || fail "log.txt lacks: $1"; }
script="$QM_CASE/script.txt"
# Nothing is put in the hand by the script, and no scene point is clicked
# but the hint button (after the three clicks of the menu's way in).
grep -Eq '^\s*give\b' "$script" && fail "the script gives items"
fixed=$(grep -E '^\s*(click|move|rclick) [0-9]' "$script" | grep -v '^click 1138 688$' | wc -l)
[ "$fixed" -eq 3 ] || fail "the script clicks $fixed fixed points besides the hint button (the menu's 3 expected)"
sparkles=$(grep -a -o "Hint sparkle at [0-9.]* [0-9.]*" log.txt | sed 's/Hint sparkle at //' | tr '\n' ';')
echo "sparkles: $sparkles"
# In order (other sparkles between): the door lock; the fuse box; its note;
# the five lions in the note's order and the lever; the shed; the fire-wood;
# the hall; the cobwebs; the fireplace and its grate; the pond; back to the
# hall; the ring board; the cabinet; its first valve; the cellar lock; the
# way out.
want='600 540;.*820 600;.*200 600;.*600 300;.*360 300;.*840 300;.*480 300;.*720 300;.*990 430;.*848 465;.*'
want+='380 650;.*600 420;.*450 390;.*930 465;.*600 520;.*270 410;.*600 700;.*610 340;.*'
want+='270 390;.*470 88;.*965 430;.*900 420;'
[[ "$sparkles" =~ $want ]] || fail "the sparkles were not the walkthrough's"
# The puzzles were played, not skipped: no hint pointed at a skip button
# (the pond's at the top right, the board's and the cabinet's by the hint
# button), and the hints led the fish, the rims and the pipes.
for skip in "1160 40" "1032 688"; do
  grep -aq "Hint sparkle at $skip " log.txt && fail "a hint pointed at the skip button at $skip"
done
count_between() { sed -n "/LOAD:$1\r*$/,/LOAD:$2\r*$/p" log.txt | grep -ac "Hint sparkle at" || true; }
[ "$(count_between H17 H5)" -ge 15 ] || fail "fewer hints in the pond than its 15 catches"
[ "$(count_between P2 H35)" -ge 40 ] || fail "the ring board was not played a hint at a time"
[ "$(count_between P3 H35)" -ge 10 ] || fail "the pipes were not played a hint at a time"
# Inside the fuse box the hint never pointed at its back strip or button.
out=$(sed -n '/LOAD:W2/,/LOAD:H0/p' log.txt | grep -a -o "Hint sparkle at [0-9.]* [0-9.]*" |
  awk '$5 >= 690 || ($4 > 1090 && $5 < 100)' || true)
[ -z "$out" ] || fail "a hint in the fuse box pointed at its way out: $out"
for code in 1000 1028 1018 1340; do has "Hint: the item $code from the bar fits there"; done
has "OnHOFinished() H9_broom_item"
has "DoOnCode:1000"
has "DoOnCode:1018"
has "LOAD:Final"
grep -aq "NavGraph Error" log.txt && fail "a path error"
grep -aq "WARNING FindNextLink" log.txt && fail "a missing link"
for shot in walk_door walk_fusebox walk_lions walk_hall walk_pond walk_cellar walk_final; do
  [ -f "$shot.png" ] || fail "no $shot.png"
done
# Every goal of the story was reached and taken off the profile's task list
# as the hints passed it; only the closing scene's may be left (it goes when
# a hint is asked there, and the closing scene shows no hint button), and
# the gallery wing's, which opens after the story.
tasks=$(find "$QM_HOME" -name '*_tasks.xml' ! -name 'default_tasks.xml' | head -n 1)
[ -n "$tasks" ] || fail "no task list copy"
# The wing is every scene of the scene tree from the hall G0 down (its
# rooms, and the scenes reached through them).
tree="$QM_GAME_SRC/data/managed/navGraph.xml"
[ -f "$tree" ] || fail "no scene tree at $tree"
wing=$(python3 - "$tree" <<'PY'
import sys
import xml.etree.ElementTree as ET
hall = next(ET.parse(sys.argv[1]).getroot().iter("G0"), None)
print("|".join('level="%s"' % node.tag for node in (hall.iter() if hall is not None else [])))
PY
)
[ -n "$wing" ] || fail "no hall G0 in $tree"
left=$(grep -o '<task [^>]*' "$tasks" | grep -v 'level="Final"' | grep -Ev "$wing" || true)
[ -z "$left" ] && echo "tasks left: $(grep -c '<task ' "$tasks" || true)" || fail "goals are left in $tasks: $left"
echo ok
