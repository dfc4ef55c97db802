# A profile that has seen the story to its end (the pond among it): the
# menu offers the gallery. One short run makes the profile, then its save is edited.
set -euo pipefail
save=$(bash "$(dirname "$0")/../make_profile.sh")
python3 - "$save" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
text, n = re.subn(r'(<MF_Var name="LVL" type="String">)[^<]*(</MF_Var>)',
                  r'\1Final\2<MF_Var name="Story_Finished" type="Int">1</MF_Var>'
                  r'<MF_Var name="H17_Finished" type="Int">1</MF_Var>', text)
if n != 1:
    sys.exit("prepare: the scene to return to is not in the save")
open(path, "w", encoding="utf-8").write(text)
PY
