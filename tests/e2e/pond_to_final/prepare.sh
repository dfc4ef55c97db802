# A profile that has swept the hall's cobwebs: the pond and the ring board
# are open, and "play" brings the player back to the hall. One short run
# makes the profile, then its save is edited.
set -euo pipefail
save=$(bash "$(dirname "$0")/../make_profile.sh")
python3 - "$save" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
for code in ("1041", "1042"):
    text, n = re.subn(r'<SO_Item([^>]*)locked="1"([^>]*)>%s</SO_Item>' % code, r'<SO_Item\1locked="0"\2>%s</SO_Item>' % code, text)
    if n != 1:
        sys.exit("prepare: the hotspot %s is not in the save" % code)
text, n = re.subn(r'<SO_Item([^>]*)locked="1" finished="0"([^>]*)>1028</SO_Item>', r'<SO_Item\1locked="1" finished="1"\2>1028</SO_Item>', text)
text, n = re.subn(r'(<MF_Var name="LVL" type="String">)[^<]*(</MF_Var>)', r'\1H5\2', text)
if n != 1:
    sys.exit("prepare: the scene to return to is not in the save")
open(path, "w", encoding="utf-8").write(text)
PY
