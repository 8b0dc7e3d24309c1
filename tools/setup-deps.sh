#!/usr/bin/env bash
# Installs the Debian packages Vexil needs, when any is missing.
#
#   tools/setup-deps.sh run     what building and running need (make run)
#   tools/setup-deps.sh test    that and the test tools (make test)
#   tools/setup-deps.sh --check run|test   exit 0 when all are there, 1 when not; installs nothing
#
# The XCB and xkbcommon headers are for the X11 backend; libx11-dev is for the end-to-end
# tests' own small X clients. The ALSA and PulseAudio headers are for the sound output,
# which loads libpulse and libasound when the first tune plays. Without root and without sudo
# it prints the apt-get line to run as root; elsewhere than Debian or Ubuntu it lists what
# is missing.
set -euo pipefail

check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
set_name=${1:-test}

run_packages=(
  build-essential cmake ninja-build pkg-config
  lld
  libcairo2-dev libpango1.0-dev
  libxcb1-dev
  libxcb-xkb-dev
  libxcb-cursor-dev
  libxkbcommon-dev
  libxkbcommon-x11-dev
  libasound2-dev libpulse-dev
  libatk1.0-dev
  libatk-bridge2.0-dev
  fonts-urw-base35 fonts-liberation2 fonts-dejavu-core
  fonts-dejavu-extra
  tzdata
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libcups2-dev
  libx11-dev
  xvfb xdotool openbox xclip sox poppler-utils x11-utils imagemagick
  desktop-file-utils appstream man-db dbus dunst pulseaudio pulseaudio-utils
  clang-14 libclang-rt-14-dev
  python3
  python3-gi
  libxcb1-dev
  at-spi2-core
  python3-pyatspi
  xfwm4
  fluxbox
  wmctrl
)
# Elsewhere than Debian: what each set needs, as commands and pkg-config modules.
run_commands=(cmake ninja pkg-config c++ ld.lld)
run_modules=(cairo pangocairo pangoft2 fontconfig xcb xcb-xkb xcb-cursor xkbcommon xkbcommon-x11 alsa libpulse atk atk-bridge-2.0)
test_commands=(Xvfb xdotool openbox xclip sox pdftotext xprop convert desktop-file-validate
  appstreamcli man dbus-run-session dbus-monitor dunst dunstctl pulseaudio pactl clang++-14
  python3
  xfwm4 fluxbox wmctrl)
test_modules=(gtest gmock benchmark x11)

case "$set_name" in
  run) packages=("${run_packages[@]}") commands=("${run_commands[@]}") modules=("${run_modules[@]}") ;;
  test)
    packages=("${run_packages[@]}" "${test_packages[@]}")
    commands=("${run_commands[@]}" "${test_commands[@]}")
    modules=("${run_modules[@]}" "${test_modules[@]}")
    ;;
  *) echo "usage: $0 [--check] run|test" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  missing=()
  for c in "${commands[@]}"; do
    command -v "$c" >/dev/null || missing+=("command $c")
  done
  for m in "${modules[@]}"; do
    pkg-config --exists "$m" 2>/dev/null || missing+=("pkg-config module $m")
  done
  [ ${#missing[@]} -eq 0 ] && exit 0
  [ $check -eq 1 ] && exit 1
  echo "This is not Debian or Ubuntu, so nothing is installed for you. Vexil ($set_name) still needs:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  echo "Install them with your distribution's package manager (the Debian names are: ${packages[*]})." >&2
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
[ $check -eq 1 ] && exit 1

install_line="apt-get install -y --no-install-recommends ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Vexil needs these Debian packages, and installing them needs root (there is no sudo)." >&2
    echo "Run as root:" >&2
    echo "  apt-get update && $install_line" >&2
    echo "then run make again." >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq || true
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
