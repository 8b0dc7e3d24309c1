#!/usr/bin/env bash
# Installs the Debian packages Vexil needs to build, run and test, when any is missing.
# The X11, ALSA and PulseAudio headers are for the static SDL2 that the build makes;
# libsdl2-dev is the fallback (cmake -DVEXIL_SYSTEM_SDL=ON).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libcairo2-dev libpango1.0-dev libcups2-dev
  libx11-dev libxext-dev libxrandr-dev libasound2-dev libpulse-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-urw-base35 fonts-liberation2 fonts-dejavu-core tzdata
  xvfb xdotool openbox xclip sox poppler-utils x11-utils imagemagick
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq || true
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
