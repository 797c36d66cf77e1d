#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every fuzz target briefly
# and every test suite inside a private D-Bus session and a virtual X server; then writes the
# panel's screenshots to build/asan/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh
# Test discovery runs the suites during the build, so the sanitizer settings apply there too.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DUMBEL_SANITIZE=ON -DUMBEL_WERROR=ON \
  -DUMBEL_BUILD_BENCHMARKS=ON "${launcher[@]}"
cmake --build build/asan -j"$(nproc)"
# Every fuzz target runs briefly from its seeds (fuzz/run.sh -n 1000000 runs them for longer).
fuzz/run.sh -t 20
cd build/asan
dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --output-on-failure --timeout 300 -j"$(nproc)" "$@"
# Pictures of the panel in every layout, to look at after a change.
QT_QPA_PLATFORM=offscreen tools/umbel-panel-screenshots screenshots
