set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
[ -f bar_hover.png ] && [ -f bar_scrolled.png ] || fail "no screenshots"
out=${QM_RUN_OUTPUT:-/dev/null}
grep -q 'no definition in Items.xml' log.txt || fail "the unknown item was not reported"
save=$(find "$QM_HOME" -name '*.mfdata' ! -name default.mfdata | head -n 1)
[ -n "$save" ] || fail "no progress file"
n=$(grep -o '<Item ' "$save" | wc -l)
[ "$n" -eq 14 ] || fail "the save holds $n stacks, not 14"
grep -q 'name="Gone_Item"' "$save" || fail "an item that no longer exists was dropped from the save"
grep -q 'name="Extra_00" code="9000">3<' "$save" || fail "a stack count was lost"
[ -n "${QM_SHOTS:-}" ] && cp bar_*.png "$QM_SHOTS/"
echo ok
