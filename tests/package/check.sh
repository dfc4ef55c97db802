#!/usr/bin/env bash
# tests/package/check.sh DEB
# Checks the Debian package as a player's machine meets it: lintian finds no
# error, the desktop entry and the metainfo are valid, and the game unpacked
# into a scratch folder starts from another working directory, finds its
# data beside itself, saves in the per-user folder and writes nothing into
# the unpacked tree or the working directory.
set -euo pipefail
deb=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
fail() { echo "FAIL: $*"; exit 1; }

echo "package: lintian"
lint=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[ -n "$lint" ] && echo "$lint"
echo "$lint" | grep -q '^E:' && fail "lintian reports errors"

echo "package: desktop entry and metainfo"
desktop-file-validate "$root/packaging/quillmere.desktop" || fail "desktop entry"
xmllint --noout "$root/packaging/org.quillmere.Quillmere.metainfo.xml" || fail "metainfo is not well-formed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
folder="$work/home/MorvishGames/TQMR_1_5_1"
mkdir -p "$folder" "$work/cwd"
# An installed game reads its developer settings from the per-user folder
# and writes its log there: the log found there shows it ran as installed.
printf 'WriteLog=1\nIntro=1\n' > "$folder/debug.dbg"
(cd "$work/root" && find . | LC_ALL=C sort) > "$work/before.txt"
status=0
(cd "$work/cwd" && XDG_DATA_HOME="$work/home" ASAN_OPTIONS=detect_leaks=0 \
  "$work/root/usr/games/quillmere" --headless --script "$here/script.txt" > "$work/out.txt" 2>&1) || status=$?
[ "$status" -eq 0 ] || { tail -n 30 "$work/out.txt"; fail "the unpacked game exited with $status"; }
(cd "$work/root" && find . | LC_ALL=C sort) > "$work/after.txt"
diff -u "$work/before.txt" "$work/after.txt" || fail "the game wrote into its own installed tree"
[ -z "$(ls -A "$work/cwd")" ] || fail "the game wrote into the working directory: $(ls -A "$work/cwd")"
grep -q 'Game Initialized' "$folder/log.txt" 2>/dev/null || fail "no log in the per-user folder"
[ -f "$folder/profiles.xml" ] || fail "no profiles in the per-user folder"
ls "$folder"/*.mfdata >/dev/null 2>&1 || fail "no save in the per-user folder"
"$work/root/usr/games/quillmere" --version | grep -q '^quillmere [0-9]' || fail "--version"
"$work/root/usr/games/quillmere" --help | grep -q -- '--game DIR' || fail "--help"
echo "package: ok"
