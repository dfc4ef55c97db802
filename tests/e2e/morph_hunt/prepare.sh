# A profile past the first start, its tutorial skipped so that no step
# holds a click; the hunt itself starts from the front of the house.
set -euo pipefail
save=$(bash "$(dirname "$0")/../make_profile.sh")
python3 - "$save" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
var = '<MF_Var name="TutorialsState" type="Int">2</MF_Var>'
text, n = re.subn(r'<MF_Var name="TutorialsState" type="Int">[^<]*</MF_Var>', var, text)
if n == 0:
    text, n = re.subn(r'(<MF_VARS>)', r'\1' + var, text)
if n != 1:
    sys.exit("prepare: the save has no variables to skip the tutorial in")
open(path, "w", encoding="utf-8").write(text)
PY
