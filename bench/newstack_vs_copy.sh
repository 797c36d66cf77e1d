#!/usr/bin/env bash
# Times `Umbel --new-stack` as a whole process next to the floor of copying and hashing the
# same bundle (cp -a plus sha256sum of every file), and prints both and their ratio.
# Usage: bench/newstack_vs_copy.sh <build dir with Umbel.app> [runs]
set -euo pipefail
build=${1:?build directory}
runs=${2:-5}
bundle=$(cd "$build" && pwd)/Umbel.app
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"

now() { date +%s.%N; }
best() { sort -g | head -n1; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a - b }'; }

create_times=()
floor_times=()
for i in $(seq "$runs"); do
  start=$(now)
  "$bundle/Contents/MacOS/Umbel" --new-stack "Bench $i" >/dev/null
  create_times+=("$(minus "$(now)" "$start")")

  start=$(now)
  cp -a "$bundle" "$work/copy$i.app"
  find "$work/copy$i.app" -type f -print0 | xargs -0 sha256sum >/dev/null
  floor_times+=("$(minus "$(now)" "$start")")
done
create=$(printf '%s\n' "${create_times[@]}" | best)
floor=$(printf '%s\n' "${floor_times[@]}" | best)
printf 'new-stack      %8.3f s (best of %d)\n' "$create" "$runs"
printf 'cp + sha256sum %8.3f s (best of %d)\n' "$floor" "$runs"
awk -v a="$create" -v b="$floor" 'BEGIN { printf "ratio          %8.2f\n", a / b }'
