#!/usr/bin/env bash
# Builds Umbel, installs the bundle as ~/Applications/Umbel.app and runs it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DUMBEL_BUILD_TESTS=OFF
cmake --build build/release -j"$(nproc)"
cmake --install build/release
exec "$HOME/Applications/Umbel.app/Contents/MacOS/Umbel" "$@"
