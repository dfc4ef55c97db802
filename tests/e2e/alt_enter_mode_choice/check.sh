# The first press, during the mode choice's own loop, switched the mode and
# it held through the level load; the second switched back.
set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
[ -f log.txt ] || fail "no log.txt"
[ "$(grep -ac 'Alt/Enter' log.txt)" -eq 2 ] || fail "not both presses were taken: $(grep -ac 'Alt/Enter' log.txt)"
modes=$(grep -a -o '^Graphics [0-9]* [0-9]* [01]' log.txt | awk '{print $4}' | tr -d '\n')
[ "$modes" = "010" ] || [ "$modes" = "101" ] || fail "the modes opened (1 full screen, 0 window) were $modes"
press=$(grep -an 'Alt/Enter' log.txt | head -n 1 | cut -d: -f1)
load=$(grep -an '>>> LoadLevel >> H0' log.txt | head -n 1 | cut -d: -f1)
[ -n "$load" ] && [ "$press" -lt "$load" ] || fail "the first press was not taken before the level loaded"
echo ok
