# The hint led the way: the sparkles came where the script then clicked, in
# the walkthrough's order, and every task of the list was done.
set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
[ -f log.txt ] || fail "no log.txt"
has() { grep -aq -- "$1" log.txt || fail "log.txt lacks: $1"; }
sparkles=$(grep -a -o "Hint sparkle at [0-9.]* [0-9.]*" log.txt | sed 's/Hint sparkle at //' | tr '\n' ';')
echo "sparkles: $sparkles"
# door lock (from the fuse box close-up, by going back); out of the hall
# toward the fuse box; the fuse box; its first lion; the shed; ten objects
# in the shed; the fire-wood; the hall's door; the cobwebs; the fireplace
# close-up; its grate; then the way toward the pond, the next goal.
want='^600 540;600 715;820 600;600 300;848 465;([0-9.]+ [0-9.]+;){10}380 650;600 420;450 390;930 465;600 520;270 410;$'
[[ "$sparkles" =~ $want ]] || fail "the sparkles were not the walkthrough's: $sparkles"
has "OnHOFinished() H9_broom_item"
has "DoOnCode:1000"
has "DoOnCode:1018"
grep -aq "NavGraph Error" log.txt && fail "a path error"
grep -aq "WARNING FindNextLink" log.txt && fail "a missing link"
for shot in hint_door hint_arrow hint_lions hint_wood hint_webs hint_fireplace_way hint_end; do
  [ -f "$shot.png" ] || fail "no $shot.png"
done
# The goals reached were taken off the profile's task list: the pond's is
# the first one left.
tasks=$(find "$QM_HOME" -name '*_tasks.xml' ! -name 'default_tasks.xml' | head -n 1)
[ -n "$tasks" ] || fail "no task list copy"
first=$(grep -o '<task [^>]*' "$tasks" | head -n 1)
[[ "$first" == *'level="H17"'* ]] || fail "the first task left is not the pond's: $first"
grep -q 'level="H0"' "$tasks" && fail "a task of the front of the house is left in $tasks"
echo ok
