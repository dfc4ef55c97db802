# The gallery wing's halfway save: the story finished, the strong room (P8)
# solved, the player last in the hall. One short run makes the profile, then
# its save is edited.
set -euo pipefail
save=$(bash "$(dirname "$0")/../make_profile.sh")
python3 - "$save" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
text, n = re.subn(r'(<MF_Var name="LVL" type="String">)[^<]*(</MF_Var>)',
                  r'\1G0\2<MF_Var name="Story_Finished" type="Int">1</MF_Var>'
                  r'<MF_Var name="H17_Finished" type="Int">1</MF_Var>'
                  r'<MF_Var name="G0_Visited" type="Int">1</MF_Var>'
                  r'<MF_Var name="P8_Completed" type="Int">1</MF_Var>', text)
if n != 1:
    sys.exit("prepare: the scene to return to is not in the save")
open(path, "w", encoding="utf-8").write(text)
PY
