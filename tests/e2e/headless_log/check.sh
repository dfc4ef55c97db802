set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
[ -f log.txt ] || fail "no log.txt"
head -c 200 log.txt | od -c | grep -q '\\r  \\n' || fail "log lines do not end with CR LF"
expected=$'>> Morvish Framework - Start up\r\n>> Morvish Games\r\n-----------------------------------------------------\r\n>> Game Initialized\r'
[ "$(head -n 4 log.txt)" = "$expected" ] || fail "banner lines differ"
dups=$(uniq -d <(cat log.txt) | wc -l)
# uniq -d lists lines repeated consecutively
[ "$dups" -eq 0 ] || fail "consecutive repeated lines in log.txt"
grep -q "Starting MainLoop!" log.txt || fail "main loop never started"
[ -f shot.png ] || fail "no screenshot"
# Without the debug mode the terminal holds no debug line.
if grep -aq '^\[debug\]' "$QM_RUN_OUTPUT"; then
  fail "debug lines on the terminal: $(grep -ac '^\[debug\]' "$QM_RUN_OUTPUT")"
fi
echo ok
