set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
[ -f window.png ] || fail "no screenshot from the window"
size=$(python3 -c "import struct,sys;d=open('window.png','rb').read(24);print(struct.unpack('>II',d[16:24]))")
echo "window back buffer: $size"
echo ok
