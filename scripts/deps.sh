#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Umbel need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-qpa-plugins libqt6svg6
  qcoro-qt6-dev libplist-dev libssl-dev libglib2.0-dev libxcb1-dev libxcb-ewmh-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  xvfb xauth dbus gvfs desktop-file-utils attr util-linux fonts-dejavu-core
  openbox xdotool x11-utils libglib2.0-bin plank xterm
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
