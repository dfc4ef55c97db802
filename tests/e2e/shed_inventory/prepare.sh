# A profile whose shed is unlocked (the fuse box that unlocks it comes with
# its puzzle): one short run makes the profile, then its save is edited.
set -euo pipefail
save=$(bash "$(dirname "$0")/../make_profile.sh")
python3 - "$save" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
new, n = re.subn(r'<SO_Item([^>]*)locked="1"([^>]*)>H9-Lock</SO_Item>', r'<SO_Item\1locked="0"\2>H9-Lock</SO_Item>', text)
if n != 1:
    sys.exit("prepare: the shed lock is not in the save")
open(path, "w", encoding="utf-8").write(new)
PY
