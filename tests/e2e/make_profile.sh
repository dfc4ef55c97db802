# make_profile.sh: run by a case's prepare.sh. Plays the game once (menu,
# "play" with the Casual mode chosen, a first look at H0, quit) so the
# default profile and its save exist, then prints the save's path. Uses
# QM_BIN, QM_GAME, QM_WORK and XDG_DATA_HOME.
set -euo pipefail
printf 'wait 1500\nclick 900 290\nwait 1200\nclick 598 252\nwait 300\nclick 612 590\nwait 3000\nquit\n' > "$QM_WORK/prepare.txt"
"$QM_BIN" --headless --game "$QM_GAME" --script "$QM_WORK/prepare.txt" >"$QM_WORK/prepare_out.txt" 2>&1
rm -f "$QM_GAME/log.txt"
save=$(find "$XDG_DATA_HOME" -name '*.mfdata' ! -name default.mfdata | head -n 1)
[ -n "$save" ] || { echo "prepare: no profile save" >&2; exit 1; }
echo "$save"
