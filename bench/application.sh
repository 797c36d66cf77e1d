#!/usr/bin/env bash
# Builds Release and prints the application's figures: cold start to the panel's first frame
# next to a minimal Qt Widgets program, a warm Dock click, and the idle cost next to the smallest
# program that has done as much.
# Usage: bench/application.sh [runs] [idle seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
bench/build.sh application_bench
build/bench/bench/application_bench build/bench/bench/firstframe build/bench/bench/idlefloor "$@"
