# Runs in the scratch folder of run_case.sh: per screen, the window run's and
# the headless run's grabs, and the X server's view of the game window.
set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
status=0
while read -r size args; do
  w=${size%x*} h=${size#*x}
  # The mode of each grab: Alt+Enter toggles, the level switch keeps it.
  if [ "${args:-}" = --windowed ]; then modes=(window full full window window); else modes=(full window window full full); fi
  i=0
  for shot in 1_menu 2_menu_toggled 3_h0 4_h0_toggled 5_h0_settled; do
    mode=${modes[$i]}
    i=$((i + 1))
    mine="$size/window/game/$shot.png" ref="$size/headless/game/$shot.png"
    [ -f "$mine" ] || fail "$size: the window run wrote no $shot.png"
    [ -f "$ref" ] || fail "$size: the headless run wrote no $shot.png"
    # The grab is the whole back buffer: the screen in full screen, the window otherwise.
    if [ "$mode" = full ]; then want="$w $h"; else want="1024 640"; fi
    got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$mine")
    [ "$got" = "$want" ] || { echo "FAIL: $size $shot: back buffer $got, wanted $want"; status=1; }
    echo -n "$size $shot ($mode): "
    "$QM_FRAME_COMPARE" "$mine" "$ref" || { echo "FAIL: $size $shot differs from the headless picture"; status=1; }
  done
  [ -f "$size/window/game/screenShots/meni.PNG" ] || fail "$size: the Home key wrote no screenShots/meni.PNG"
  echo -n "$size Home key screenshot: "
  "$QM_FRAME_COMPARE" "$size/window/game/screenShots/meni.PNG" "$size/headless/game/screenShots/meni.PNG" ||
    { echo "FAIL: $size Home key screenshot differs"; status=1; }
  # What the X server shows: the window is mapped at the mode's size, the
  # full-screen one covering the screen; a windowed start shows the window
  # before anything else.
  samples="$size/xwininfo.txt"
  echo "$size window states: $(tr '\n' ';' <"$samples")"
  grep -qx "IsViewable ${w}x${h}+0+0" "$samples" || { echo "FAIL: $size: the window never covered the screen"; status=1; }
  grep -q "^IsViewable 1024x640+" "$samples" || { echo "FAIL: $size: no 1024 x 640 window was shown"; status=1; }
  if [ "${args:-}" = --windowed ]; then
    first=$(grep -m1 '^IsViewable' "$samples" || true)
    case "$first" in "IsViewable 1024x640+"*) ;; *) echo "FAIL: $size: the windowed start showed no window (first: $first)"; status=1 ;; esac
  fi
done <screens

# The sound device, which only a real-time window run opens: without a sound
# card the sound libraries' complaints stay off the player's terminal, and the
# log says it once.
sound=$PWD/sound
mkdir -p "$sound/home"
cp -r "$QM_GAME_SRC" "$sound/game"
echo "WriteLog=1" >"$sound/game/debug.dbg"
printf 'wait 200\nquit\n' >"$sound/script.txt"
XDG_DATA_HOME="$sound/home" xvfb-run -a -s "-screen 0 1280x800x24" "$QM_BIN" --game "$sound/game" --windowed \
  --script "$sound/script.txt" >"$sound/out.txt" 2>&1 || fail "the real-time window run failed"
if grep -E "ALSA lib|AL lib" "$sound/out.txt"; then echo "FAIL: sound library errors reached the terminal"; status=1; fi
said=$(grep -c "Info - No sound device\|Info - The sound device could not be opened" "$sound/game/log.txt" || true)
[ "$said" -le 1 ] || { echo "FAIL: the log says $said times that there is no sound"; status=1; }
exit $status
