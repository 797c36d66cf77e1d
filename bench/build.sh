#!/usr/bin/env bash
# Builds the named targets in the Release tree build/bench, installing what the build needs.
# Usage: bench/build.sh <target>...
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DUMBEL_BUILD_BENCHMARKS=ON "${launcher[@]}" >/dev/null
cmake --build build/bench -j"$(nproc)" --target "$@"
