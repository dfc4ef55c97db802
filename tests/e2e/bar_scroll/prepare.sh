# A profile with fourteen stacks in the bar: the demo's items, a dozen more
# drawn with the demo's icons, and one that no longer exists in the game.
set -euo pipefail
save=$(bash "$(dirname "$0")/../make_profile.sh")
icons="$QM_GAME/data/images/inventory"
python3 - "$save" "$icons" <<'PY'
import re, shutil, sys, os
path, icons = sys.argv[1], sys.argv[2]
base = ["H9_broom_item", "H0_fire-wood", "P3_Acid_Icon"]
items = ['<Item name="Gone_Item" code="7777">1</Item>']
for k in range(12):
    name = "Extra_%02d" % k
    shutil.copy(os.path.join(icons, base[k % 3] + ".png"), os.path.join(icons, name + ".png"))
    items.append('<Item name="%s" code="%d">%d</Item>' % (name, 9000 + k, 1 + (k % 4 == 0) * 2))
items.append('<Item name="House_Key" code="1000">1</Item>')
text = open(path, encoding="utf-8").read()
new, n = re.subn(r"<Inventory>.*?</Inventory>|<Inventory/>", "<Inventory>" + "".join(items) + "</Inventory>", text, flags=re.S)
if n != 1:
    sys.exit("prepare: no inventory in the save")
open(path, "w", encoding="utf-8").write(new)
PY
