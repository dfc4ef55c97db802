#!/usr/bin/env bash
# Renders the demo game's sounds from the text recipes beside this script into
# OGG Vorbis files under <out>/data/audio/.
#
#   bash build.sh <this folder> <game output folder>
#
# effects.txt  one sound per line:  <file.ogg> = <layer> ; <layer> ... [|| <post effects>]
#              every layer is the argument list of one "sox -n <layer.wav> ..."
#              call (synth, fades, filters, pad for its start time); the layers
#              are mixed and the post effects applied to the mix.
# music/*.score  pieces built from notes (see the format note in build_score).
#
# An output newer than its recipe (and this script) is not rendered again.
set -euo pipefail

src=$(cd "$1" && pwd)
out=$2
audio="$out/data/audio"
rate=44100

if ! command -v sox >/dev/null 2>&1; then
  echo "demo/sounds: sox is missing; install sox and libsox-fmt-all" >&2
  exit 1
fi
if ! sox -h 2>/dev/null | grep -q 'vorbis'; then
  echo "demo/sounds: this sox cannot write OGG Vorbis; install libsox-fmt-all" >&2
  exit 1
fi

mkdir -p "$audio"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# up_to_date OUTPUT RECIPE: the output exists and is newer than the recipe and this script.
up_to_date() {
  [ -f "$1" ] && [ "$1" -nt "$2" ] && [ "$1" -nt "$src/build.sh" ]
}

trim() { local s=$1; s=${s#"${s%%[![:space:]]*}"}; s=${s%"${s##*[![:space:]]}"}; printf '%s' "$s"; }

# Runs at most two renders at once (the machine has two cores); a failed
# render fails the build.
pids=()
throttle() {
  pids+=("$1")
  if [ "${#pids[@]}" -ge 2 ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
}
drain() {
  local pid
  for pid in "${pids[@]}"; do wait "$pid"; done
  pids=()
}

# ---- effects and ambience -------------------------------------------------------

build_effect() {
  local target=$1 spec=$2 tmp
  tmp=$(mktemp -d "$work/fx.XXXX")
  local layers post="" i=0 files=()
  if [[ $spec == *"||"* ]]; then post=$(trim "${spec#*||}"); spec=${spec%%||*}; fi
  IFS=';' read -r -a layers <<< "$spec"
  for layer in "${layers[@]}"; do
    layer=$(trim "$layer")
    [ -n "$layer" ] || continue
    i=$((i + 1))
    # shellcheck disable=SC2086
    sox -r "$rate" -n -r "$rate" -c 1 "$tmp/l$i.wav" $layer
    files+=("$tmp/l$i.wav")
  done
  local mix="$tmp/mix.wav"
  if [ "${#files[@]}" -gt 1 ]; then sox -m "${files[@]}" "$mix"; else cp "${files[0]}" "$mix"; fi
  mkdir -p "$(dirname "$audio/$target")"
  # shellcheck disable=SC2086
  sox "$mix" -C 3 "$audio/$target" $post
  rm -rf "$tmp"
}

effects="$src/effects.txt"
while IFS= read -r line || [ -n "$line" ]; do
  line=$(trim "$line")
  [[ $line == "#"* ]] && continue
  [ -n "$line" ] || continue
  target=$(trim "${line%%=*}")
  spec=$(trim "${line#*=}")
  up_to_date "$audio/$target" "$effects" && continue
  echo "  sound $target"
  build_effect "$target" "$spec" &
  throttle $!
done < "$effects"
drain

# ---- music ----------------------------------------------------------------------
# A score:
#   tempo <beats per minute>
#   voice <instrument> <gain dB> : <note>:<beats> ... [| <effects for this voice>]
#         instrument: pluck, sine, triangle, pad (a soft sine chord with slow swell)
#         note: A4, C#5, Bb3, chords joined with "+" (A3+C4+E4), "r" for a rest
#   post <effects on the mix> (reverb, echo, filters)
#   fades <fade-in seconds> <fade-out seconds>
#   level <peak level in dB after normalising>
#   repeat <extra times the whole piece plays>
#   file <output path under data/audio>

note_sound() {
  # note_sound OUT INSTRUMENT SECONDS NOTES(+-joined)
  local file=$1 inst=$2 dur=$3 notes=$4 args=() n
  if [ "$notes" = "r" ]; then
    sox -r "$rate" -n -r "$rate" -c 1 "$file" trim 0 "$dur"
    return
  fi
  local synth=$inst
  [ "$inst" = "pad" ] && synth=sine
  IFS='+' read -r -a tones <<< "$notes"
  for n in "${tones[@]}"; do args+=("$synth" "%$(note_offset "$n")"); done
  local third half
  read -r third half <<< "$(awk "BEGIN{print $dur/3, $dur*0.5}")"
  case $inst in
    pluck) sox -r "$rate" -n -r "$rate" -c 1 "$file" synth "$dur" "${args[@]}" remix - fade q 0 "$dur" 0.08 ;;
    pad) sox -r "$rate" -n -r "$rate" -c 1 "$file" synth "$dur" "${args[@]}" remix - fade h "$third" "$dur" "$third" ;;
    *) sox -r "$rate" -n -r "$rate" -c 1 "$file" synth "$dur" "${args[@]}" remix - fade q 0.02 "$dur" "$half" ;;
  esac
}

# Semitones from A4 for a note name such as C#5 or Bb3 (sox synth takes %n).
note_offset() {
  local name=$1 letter acc="" octave base
  letter=${name:0:1}
  if [[ ${name:1:1} == "#" || ${name:1:1} == "b" ]]; then acc=${name:1:1}; octave=${name:2}; else octave=${name:1}; fi
  case $letter in C) base=-9 ;; D) base=-7 ;; E) base=-5 ;; F) base=-4 ;; G) base=-2 ;; A) base=0 ;; B) base=2 ;;
    *) echo "demo/sounds: bad note $name" >&2; exit 1 ;; esac
  [ "$acc" = "#" ] && base=$((base + 1))
  [ "$acc" = "b" ] && base=$((base - 1))
  echo $((base + (octave - 4) * 12))
}

build_score() {
  local score=$1 tmp tempo=72 post="" repeat=0 target="" v=0 voices=() fades="0.5 2" level=-3
  tmp=$(mktemp -d "$work/score.XXXX")
  while IFS= read -r line || [ -n "$line" ]; do
    line=$(trim "$line")
  [[ $line == "#"* ]] && continue
    [ -n "$line" ] || continue
    case $line in
      tempo\ *) tempo=${line#tempo } ;;
      post\ *) post=${line#post } ;;
      repeat\ *) repeat=${line#repeat } ;;
      fades\ *) fades=${line#fades } ;;
      level\ *) level=${line#level } ;;
      file\ *) target=${line#file } ;;
      voice\ *)
        v=$((v + 1))
        local head=${line%%:*} rest=${line#*:} effects=""
        if [[ $rest == *"|"* ]]; then effects=${rest#*|}; rest=${rest%%|*}; fi
        read -r _ inst gain <<< "$head"
        local parts=() k=0 tok
        for tok in $rest; do
          k=$((k + 1))
          local dur
          dur=$(awk "BEGIN{printf \"%.4f\", ${tok##*:} * 60 / $tempo}")
          note_sound "$tmp/v${v}_$(printf %04d $k).wav" "$inst" "$dur" "${tok%%:*}"
          parts+=("$tmp/v${v}_$(printf %04d $k).wav")
        done
        # shellcheck disable=SC2086
        sox "${parts[@]}" "$tmp/voice$v.wav" gain "$gain" $effects
        voices+=("$tmp/voice$v.wav")
        ;;
    esac
  done < "$score"
  [ -n "$target" ] || { echo "demo/sounds: $score names no file" >&2; exit 1; }
  if [ "${#voices[@]}" -gt 1 ]; then sox -m "${voices[@]}" "$tmp/mix.wav"; else cp "${voices[0]}" "$tmp/mix.wav"; fi
  mkdir -p "$(dirname "$audio/$target")"
  # shellcheck disable=SC2086
  # shellcheck disable=SC2086
  sox "$tmp/mix.wav" "$tmp/whole.wav" repeat "$repeat" $post
  # The fades run on a file of known length (some effects hide it).
  local fade_in fade_out
  read -r fade_in fade_out <<< "$fades"
  sox "$tmp/whole.wav" -C 2 "$audio/$target" fade t "$fade_in" 0 "$fade_out" gain -n "$level"
  rm -rf "$tmp"
}

for score in "$src"/music/*.score; do
  [ -f "$score" ] || continue
  target=$(sed -n 's/^file[[:space:]]\+//p' "$score" | head -n1)
  up_to_date "$audio/$target" "$score" && continue
  echo "  music $target"
  build_score "$score" &
  throttle $!
done
drain
echo "demo/sounds: done"
