# A fresh profile with the Casual mode chosen (the shortest skip meter): one
# short run makes the profile, then its save gets the mode.
set -euo pipefail
save=$(bash "$(dirname "$0")/../make_profile.sh")
sed -i 's:<GameMode>[0-9]*</GameMode>:<GameMode>1</GameMode>:' "$save"
grep -q '<GameMode>1</GameMode>' "$save" || { echo "prepare: no mode in the save" >&2; exit 1; }
