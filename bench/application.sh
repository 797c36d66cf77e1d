#!/usr/bin/env bash
# Builds Release and prints the application's figures: cold start to the panel's first frame
# next to a minimal Qt Widgets program, a warm Dock click, and the idle cost.
# Usage: bench/application.sh [runs] [idle seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DUMBEL_BUILD_BENCHMARKS=ON "${launcher[@]}" >/dev/null
cmake --build build/bench -j"$(nproc)" --target application_bench
build/bench/bench/application_bench build/bench/bench/firstframe "$@"
