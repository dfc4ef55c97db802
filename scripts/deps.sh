#!/usr/bin/env bash
# Installs the Debian packages the build, the demo game and the tests need,
# when any is missing. Sourced by scripts/play, scripts/test and scripts/bench.
QM_PACKAGES=(
  build-essential cmake ninja-build pkg-config python3 ccache
  libsdl2-dev libxml2-dev libpng-dev libjpeg-dev libfreetype-dev
  libogg-dev libvorbis-dev libtheora-dev libopenal-dev
  libgtest-dev libgmock-dev
  fonts-liberation librsvg2-bin imagemagick sox libsox-fmt-all vorbis-tools ffmpeg
  xvfb xauth xdotool
  time
  clang clang-format clang-tidy
)

# What ./scripts/package and its check in the test command need.
QM_PACKAGE_PACKAGES=(dpkg-dev lintian desktop-file-utils librsvg2-bin)

# Optional: clang with libFuzzer for ./scripts/fuzz (without it the fuzz
# script only replays the seed corpus).
QM_FUZZ_PACKAGES=(clang)

# qm_install_deps [PACKAGE...]: the packages given, or QM_PACKAGES.
qm_install_deps() {
  local wanted=("$@")
  [ ${#wanted[@]} -eq 0 ] && wanted=("${QM_PACKAGES[@]}")
  local missing=()
  local p
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo="sudo"
    else
      echo "Missing packages. Run:" >&2
      echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
      return 1
    fi
  fi
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}
