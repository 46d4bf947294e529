#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
# Idempotent: when every package is present it returns at once.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libfreetype-dev libfontconfig-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-ipafont-gothic
  libturbojpeg0-dev libjpeg62-turbo-dev libpng-dev libmpv-dev libxcb1-dev libxcb-shm0-dev
  libxcb-randr0-dev libxcb-dpms0-dev libxcb-damage0-dev libwayland-dev wayland-protocols
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb xdotool imagemagick x11-utils x11-xserver-utils openbox sox
  sway grim wtype
  ffmpeg xscreensaver xsecurelock
  desktop-file-utils lintian appstream libxml2-utils
  g++-mingw-w64-x86-64 googletest wine wine64 gstreamer1.0-plugins-base gstreamer1.0-plugins-good
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
