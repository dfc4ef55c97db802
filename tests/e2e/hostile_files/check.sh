set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
# Each run gets a fresh copy of the game and its own home folder.
run() {  # run NAME [env...] : runs the game in $scratch/NAME/game, started from $scratch/NAME
  local name=$1; shift
  mkdir -p "$scratch/$name/home"
  cp -r "$QM_GAME_SRC" "$scratch/$name/game"
  printf 'WriteLog=1\nIntro=1\n' > "$scratch/$name/game/debug.dbg"
  [ -n "${prepare:-}" ] && (cd "$scratch/$name/game" && eval "$prepare")
  (cd "$scratch/$name" && env HOME="$scratch/$name/home" "$@" timeout 120 "$QM_BIN" --headless --game "$scratch/$name/game" \
     --frames 90 > "$scratch/$name/out.txt" 2>&1) || fail "$name: the game did not end normally"
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A relative XDG_DATA_HOME is ignored (with a log line); the saves go to the
# default folder, never into the game folder or the folder the game was started from.
prepare="" run relative_xdg XDG_DATA_HOME=saves
[ -d "$scratch/relative_xdg/home/.local/share/MorvishGames" ] || fail "saves not in the default folder"
[ ! -e "$scratch/relative_xdg/game/saves" ] || fail "saves went into the game folder"
[ ! -e "$scratch/relative_xdg/saves" ] || fail "saves went into the starting folder"
grep -q 'Ignoring the relative XDG_DATA_HOME' "$scratch/relative_xdg/game/log.txt" || fail "no log line for the relative XDG_DATA_HOME"

# A log.txt that links outside the game folder is not followed.
echo precious > "$scratch/precious.txt"
prepare="ln -s '$scratch/precious.txt' log.txt" run log_link XDG_DATA_HOME="$scratch/log_link/home"
[ "$(cat "$scratch/precious.txt")" = precious ] || fail "the log overwrote the file its link points at"

# Folders, pipes and devices under data file names: refused with a log line, the game goes on.
prepare="rm -f data/managed/sounds.xml && mkdir data/managed/sounds.xml && rm -f data/managed/tasks.xml && mkfifo data/managed/tasks.xml" \
  run hostile_data XDG_DATA_HOME="$scratch/hostile_data/home"
grep -q 'Sounds file refused: .*sounds.xml is a folder' "$scratch/hostile_data/game/log.txt" || fail "no log line for the sounds folder"
grep -q 'Task list template refused: .*tasks.xml is a pipe' "$scratch/hostile_data/game/log.txt" || fail "no log line for the tasks pipe"
echo ok
