#!/usr/bin/env bash
# Builds Release and prints the figures of a stack in the real Plank: click to the panel's
# first frame through the bus and through Exec, and the cost of the stack's desktop entry.
# Usage: bench/dock.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DUMBEL_BUILD_BENCHMARKS=ON "${launcher[@]}" >/dev/null
cmake --build build/bench -j"$(nproc)" --target dock_bench
build/bench/bench/dock_bench "$@"
