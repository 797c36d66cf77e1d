#!/usr/bin/env bash
# Builds every fuzzer with clang in build/fuzz, runs each from its seeds, and prints what each
# did: executions, crashes and coverage. New inputs go to build/fuzz/corpus/<name>, crashing
# ones to build/fuzz/artifacts/<name>; the seeds in fuzz/corpus stay as they are.
# Usage: fuzz/run.sh [-t SECONDS | -n RUNS] [NAME...]   (default: 60 seconds each, every fuzzer)
set -euo pipefail
cd "$(dirname "$0")/.."
limit=(-max_total_time=60)
while getopts "t:n:" option; do
  case $option in
    t) limit=(-max_total_time="$OPTARG") ;;
    n) limit=(-runs="$OPTARG") ;;
    *) echo "usage: fuzz/run.sh [-t SECONDS | -n RUNS] [NAME...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

build=build/fuzz
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DUMBEL_BUILD_FUZZERS=ON -DUMBEL_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --target fuzzers

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for binary in "$build"/fuzz/*_fuzzer; do
    name=${binary##*/}
    names+=("${name%_fuzzer}")
  done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
for name in "${names[@]}"; do
  corpus=$build/corpus/$name
  artifacts=$build/artifacts/$name
  log=$build/$name.log
  mkdir -p "$corpus" "$artifacts"
  # Crashes of earlier runs stay for a look but are not counted again.
  started=$build/$name.started
  touch "$started"
  status=0
  "$build/fuzz/${name}_fuzzer" "${limit[@]}" -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n1 || true)
  crashes=$(find "$artifacts" -type f -newer "$started" | wc -l)
  printf '%s: %s executions, %s crashes, %s (exit %d; log %s)\n' \
    "$name" "${executions:-?}" "$crashes" "${coverage:-no coverage line}" "$status" "$log"
  [ "$status" -eq 0 ] && [ "$crashes" -eq 0 ] || failed=1
done
exit "$failed"
