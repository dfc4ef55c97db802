set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
for f in splash1 splash2 logo film film_later fade_early fade_late menu; do
  [ -f "$f.png" ] || fail "no screenshot $f.png"
done
# mean and maximum brightness (0..1) of a picture or a part of it
# (the part: a size in percent around the centre of the picture)
mean() { convert "$1" ${2:+-gravity center -crop "$2" +repage} -colorspace gray -format "%[fx:mean]" info:; }
maxi() { convert "$1" ${2:+-gravity center -crop "$2" +repage} -colorspace gray -format "%[fx:maxima]" info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

for f in splash1 splash2 logo film; do
  above "$(mean $f.png)" 0.04 || fail "$f.png is black"
done
cmp -s splash1.png splash2.png && fail "the two splashes look the same"
# The film went on after the high click: the camera has moved on.
cmp -s film.png film_later.png && fail "the film stood still after the high click"
grep -q ">>> LQ Mode = 0" log.txt || fail "no LQ mode line"
# One skip, by the low click (about 11 s into the film), none by the high one (about 7 s).
[ "$(grep -c "skipped at" log.txt)" -eq 1 ] || fail "expected one skip: $(grep "skipped at" log.txt || true)"
at=$(sed -n 's/.*skipped at \([0-9.]*\) s.*/\1/p' log.txt)
above "$at" 10 && above 12.5 "$at" || fail "skipped at $at s, not at the low click"
# The caption ("Three months later", white, at the centre) grows while the film fades.
caption=30%x8%+0+0
early=$(maxi fade_early.png $caption) late=$(maxi fade_late.png $caption)
above "$late" 0.75 || fail "no caption in the late fade ($late)"
above "$late" "$early" || fail "the caption did not grow ($early -> $late)"
above "$(mean film.png)" "$(awk -v m="$(mean fade_late.png)" 'BEGIN { print m * 2 }')" || fail "the film did not fade"
above "$(mean menu.png)" 0.05 || fail "no menu after the intro"
echo ok
