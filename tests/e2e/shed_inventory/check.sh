set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
[ -f log.txt ] || fail "no log.txt"
out=${QM_RUN_OUTPUT:-/dev/null}
has() { grep -q -- "$1" log.txt || fail "log.txt lacks: $1"; }
grep -q "Holding item code=1000" "$out" || fail "the key was not taken from the bar"
has "DoOnCode:1000    0"
has "Add New Event - 8  LOAD:H5"
has "Add New Event - 9  LOAD:W2"
has "Add New Event - 8  LOAD:H9"
has "OnHOFinished() H9_broom_item"
grep -q "addToInventory = H9_broom_item" "$out" || fail "the broom did not reach the bar"
grep -q "addToInventory = H0_fire-wood" "$out" || fail "the fire-wood did not reach the bar"
for shot in bar_key shed_list shed_done h0_wood bar_after; do [ -f "$shot.png" ] || fail "no $shot.png"; done
save=$(find "$QM_HOME" -name '*.mfdata' ! -name default.mfdata | head -n 1)
[ -n "$save" ] || fail "no progress file"
bar() { python3 - "$1" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
inv = re.search(r"<Inventory>(.*?)</Inventory>", text, re.S)
print(" ".join("%s:%s:%s" % t for t in re.findall(r'name="([^"]+)" code="([^"]+)">(\d+)<', inv.group(1) if inv else "")))
PY
}
items=$(bar "$save")
[ "$items" = "H9_broom_item:1028:1 H0_fire-wood:1018:1" ] || fail "the bar in the save is \"$items\""
grep -q '<Level name="H9" class="HiddenScene" completed="1"' "$save" || fail "H9 is not completed in the save"
grep -q 'finished="1">H9-Lock<' "$save" || fail "the shed lock is not finished in the save"

# Starting again shows the same bar.
printf 'wait 1500\nclick 900 290\nwait 3000\nclick 600 735\nwait 800\nmove 320 710\nwait 500\nscreenshot again.png\nwait 50\nquit\n' > again.txt
"$QM_BIN" --headless --game . --script again.txt > again_out.txt 2>&1 || fail "the second run failed"
[ -f again.png ] || fail "no screenshot of the second run"
[ "$(bar "$save")" = "$items" ] || fail "the bar changed on the second start: $(bar "$save")"
grep -q "addToInventory = H9_broom_item" again_out.txt || fail "the second start did not restore the broom"
echo ok
