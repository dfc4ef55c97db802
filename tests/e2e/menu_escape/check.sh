set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
mean() { convert "$1" -colorspace gray -format "%[fx:mean]" info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
shots=(a_menu a_profiles a_prof_new a_prof_ctrl a_prof_20 a_prof_empty a_prof_dup a_prof_esc a_options a_options_esc
       a_credits a_credits2 a_credits_esc a_guide a_guide_big a_guide_esc a_guide_esc2 a_modes a_modes_esc)
for shot in "${shots[@]}"; do
  [ -f "$shot.png" ] || fail "no screenshot $shot.png"
  above "$(mean "$shot.png")" 0.05 || fail "$shot.png is black"
done
# Escape on the main menu does nothing: the menu before and after it.
awk -v a="$(mean a_guide_esc.png)" -v b="$(mean a_guide_esc2.png)" 'BEGIN { d = a - b; exit !(d < 0.03 && d > -0.03) }' ||
  fail "the main menu changed with Escape"
echo ok
