set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
[ -f log.txt ] || fail "no log.txt"
has() { grep -q -- "$1" log.txt || fail "log.txt lacks: $1"; }
has "Pointer rests at "
has "Add New Event - 8  LOAD:H0"
# The shoulders: right, right, left, right, in the front of the house.
steps=$(grep -o 'Pointer steps to [0-9]* [0-9]*' log.txt | awk '{print $4, $5}' | tr '\n' ';')
case "$steps" in
  5[0-9][0-9]\ 4[0-9][0-9]\;820\ 600\;5[0-9][0-9]\ 4[0-9][0-9]\;820\ 600\;) ;;
  *) fail "the pointer stepped $steps, not lamp, fuse box, back to the lamp, fuse box" ;;
esac
has "Add New Event - 9  LOAD:W2"
echo ok
