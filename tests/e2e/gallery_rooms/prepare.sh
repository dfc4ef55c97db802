# A profile that has seen the story to its end, in the Casual mode (the
# shortest skip meter): the menu offers the gallery.
set -euo pipefail
bash "$(dirname "$0")/../gallery_wing/prepare.sh"
save=$(find "$XDG_DATA_HOME" -name '*.mfdata' ! -name default.mfdata | head -n 1)
sed -i 's:<GameMode>[0-9]*</GameMode>:<GameMode>1</GameMode>:' "$save"
grep -q '<GameMode>1</GameMode>' "$save" || { echo "prepare: no mode in the save" >&2; exit 1; }
# The letter cabinet's random start, as the profile saved it on a first
# visit: the script turns the wheels from these letters to the card's word.
sed -i 's:<MF_Var name="LVL" type="String">:<MF_Var name="P11_Code" type="String">KERDMHSTQEECDAVN</MF_Var>&:' "$save"
grep -q 'name="P11_Code"' "$save" || { echo "prepare: no letter start in the save" >&2; exit 1; }
