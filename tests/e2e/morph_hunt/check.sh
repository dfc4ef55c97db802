set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
. "$QM_CASE/../progress.sh"
table=$QM_CASE/morphs.txt
rows=$(grep -cv '^\s*\(#\|$\)' "$table")
# The game hides 36; the table is the player's way to each of them.
[ "$rows" -eq 36 ] || fail "the table lists $rows morphing objects, not the game's 36"
save=$(progress_file)

# set_scene SCENE: the scene "play" returns to.
set_scene() {
  python3 - "$save" "$1" <<'PY'
import re, sys
path, scene = sys.argv[1], sys.argv[2]
text = open(path, encoding="utf-8").read()
text, n = re.subn(r'(<MF_Var name="LVL" type="String">)[^<]*(</MF_Var>)', r'\g<1>%s\2' % scene, text)
if n != 1:
    sys.exit("the progress names no scene to return to")
open(path, "w", encoding="utf-8").write(text)
PY
}

# found_in LOG NAME: the count the find of NAME was logged with ("" if none).
found_in() { grep -o "Morphing object found: $2 ([0-9]* / [0-9]*)" "$1" | grep -o '([0-9]* / [0-9]*)' || true; }

# The first start (script.txt) found the front of the house's objects.
mv log.txt log_H0.txt
expected=0
check_scene() {
  local scene=$1 log=$2 name
  for name in $(awk -v s="$scene" '$1 == s {print $2}' "$table"); do
    expected=$((expected + 1))
    [ "$(found_in "$log" "$name")" = "($expected / $rows)" ] ||
      fail "$scene: $name was not found as number $expected of $rows (log: $(found_in "$log" "$name"))"
  done
}
check_scene H0 log_H0.txt

# Every other scene: one start each on the same profile; the count goes on
# from what the progress kept.
last=$(grep -v '^\s*\(#\|$\)' "$table" | awk '{print $1}' | tail -n 1)
for scene in $(grep -v '^\s*\(#\|$\)' "$table" | awk '{print $1}' | uniq | grep -vx H0); do
  set_scene "$scene"
  {
    printf 'wait 1500\nclick 900 290\nwait 2500\nscreenshot %s_before.png\nwait 50\n' "$scene"
    awk -v s="$scene" '$1 == s {printf "click %s %s\nwait 700\n", $3, $4}' "$table"
    [ "$scene" = "$last" ] && printf 'wait 300\nscreenshot all_found.png\nwait 50\n'
    printf 'wait 1800\nquit\n'
  } > "script_$scene.txt"
  "$QM_BIN" --headless --game . --script "script_$scene.txt" > "out_$scene.txt" 2>&1 ||
    fail "the start in $scene failed: $(tail -n 20 "out_$scene.txt")"
  grep -q "Add New Event - [0-9]*  LOAD:$scene" log.txt || fail "the start did not go to $scene"
  mv log.txt "log_$scene.txt"
  check_scene "$scene" "log_$scene.txt"
done
[ "$expected" -eq "$rows" ] || fail "$expected of the $rows objects were looked for"
grep -q "Morphing objects: all $rows found" "log_$last.txt" || fail "the last find did not say that all are found"
[ -s all_found.png ] || fail "no screenshot of the dialog at the last find"
# Nothing is left to find in the progress.
[ -z "$(progress_morphs "$save")" ] || fail "the progress still lists morphing objects to find: $(progress_morphs "$save" | tr '\n' ' ')"
[ "$(progress_morphs "$save" found | sort -u | wc -l)" -eq 36 ] || fail "the progress does not list the 36 as found"

# A later start keeps them found: the owl on the chimney is gone for good.
set_scene H0
printf 'wait 1500\nclick 900 290\nwait 2500\nclick 448 100\nwait 1500\nquit\n' > script_again.txt
"$QM_BIN" --headless --game . --script script_again.txt > out_again.txt 2>&1 || fail "the last start failed"
grep -q "Morphing object found" log.txt && fail "a found object was found again after a restart"
echo ok
