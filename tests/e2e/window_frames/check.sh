set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
[ -f window.png ] || fail "no screenshot from the window"
[ -f screenShots/meni.PNG ] || fail "the Home key wrote no screenShots/meni.PNG"
python3 - <<'PY'
import struct, zlib, sys
data = open("screenShots/meni.PNG", "rb").read()
w, h = struct.unpack(">II", data[16:24])
print("screenShots/meni.PNG:", w, "x", h)
if w < 640 or h < 400: sys.exit("screenshot too small")
PY
echo ok
