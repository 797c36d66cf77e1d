#!/usr/bin/env bash
# Builds Release and prints the figures of a stack in the real Plank: click to the panel's
# first frame through the bus and through Exec, and the cost of the stack's desktop entry.
# Usage: bench/dock.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh dock_bench
build/bench/bench/dock_bench "$@"
