#!/usr/bin/env bash
# Kills stack writes with SIGKILL at random moments and checks, from outside the program, that
# a killed write never leaves a partial bundle and that the next write clears what it left.
#
# Usage: scripts/killsoak.sh [-n kills] [-s seed] [bundle]
#   kills   how many writes to kill (default 1000)
#   seed    seed of the random choices, to repeat a run (default: drawn and printed)
#   bundle  the Umbel.app to run (default build/bench/Umbel.app)
#
# The writes: `--new-stack`, `--edit-stack --name` (rename), `--edit-stack --color` (recolour),
# and a stack writing its own Dock icon, which it does when it quits with an icon file older
# than its records (the soak touches the file, starts the stack and sends SIGTERM). Each write
# is timed once whole; its kills land uniformly within that time.
#
# After every kill, every item in the stacks folder must be a whole stack bundle that the
# bundle's own `codesign --verify` accepts. Then a `--new-stack`, left alone, must succeed, and
# after it no staging folder, iconset or rename record may be left, and every stack must carry
# the name of its folder. Any failure is printed and makes the exit status 1.
#
# "Points covered" counts the moments hit: each write's whole time is cut into tenths, and a
# kill falls in one of the ten (40 points for the four writes). "Reached" tells how far the
# killed writes got, as the helper they ran and their leftovers show it (see reached()).
set -uo pipefail

kills=1000
seed=$(( (RANDOM << 15) | RANDOM ))
while getopts 'n:s:' option; do
  case $option in
    n) kills=$OPTARG ;;
    s) seed=$OPTARG ;;
    *) sed -n '5,8p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
root=$(cd "$(dirname "$0")/.." && pwd)
bundle=$(cd "${1:-$root/build/bench/Umbel.app}" && pwd) || exit 2
umbel=$bundle/Contents/MacOS/Umbel
codesign=$bundle/Contents/Helpers/codesign
RANDOM=$seed

work=$(mktemp -d)
# Only this shell cleans up: a child forked for a command runs the trap too when a signal
# ends it before it starts the command.
trap '[[ $BASHPID == "$$" ]] && rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp \
  QT_QPA_PLATFORM=offscreen
# A stack run here must find no desktop: no display, no session bus, no dock.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS UMBEL_LOG_STDERR
mkdir -p "$HOME" "$TMPDIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
stacks=$HOME/Applications/Umbels
renames=$XDG_DATA_HOME/Umbel/Renames
names=(Alpha Beta Gamma Delta Epsilon Zeta Eta Theta)
executable_size=$(stat -c %s "$umbel")
failures=0

# A pause of fractional seconds without starting a process.
exec {never}<> <(:)
pause() { read -r -t "$1" -u "$never" || true; }
milliseconds() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }
now() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
random() { echo $(( ((RANDOM << 15) | RANDOM) % $1 )); }
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

plist_value() { # <Info.plist> <key>: the string after the key, or nothing
  sed -n "/<key>$2<\/key>/{n;s/.*<string>\(.*\)<\/string>.*/\1/p;q}" "$1" 2>/dev/null
}
present() { # the stacks' names, one a line
  local item
  for item in "$stacks"/*.app; do [[ -e $item ]] && basename "$item" .app; done
}
free_name() { # a name no stack has, nor will have when an interrupted rename is moved back
  local name
  while :; do
    name=${names[$(random ${#names[@]})]}
    [[ -e $stacks/$name.app ]] && continue
    grep -qsF "/$name.app\"" "$renames"/*.json && continue
    echo "$name"
    return
  done
}
any_stack() { local all; mapfile -t all < <(present); echo "${all[$(random ${#all[@]})]}"; }
colour() { printf '#%06X' "$(random 16777216)"; }

# Starts a stack quietly and answers once it handles SIGTERM (its handler is installed just
# before its event loop), so that SIGTERM leads to the quit that writes the icon. Until the
# child runs the stack's executable, the SIGTERM handler it shows is the shell's.
start_stack() { # <name>; sets $pid
  local executable=$stacks/$1.app/Contents/MacOS/Umbel
  "$executable" --quiet >/dev/null 2>"$work/stack.err" &
  pid=$!
  local key mask deadline=$(($(now) + 60000))
  while (($(now) < deadline)); do
    while [[ /proc/$pid/exe -ef $executable ]] && read -r key mask; do
      [[ $key == SigCgt: ]] && (( (16#$mask >> 14) & 1 )) && return 0
    done <"/proc/$pid/status" 2>/dev/null
    kill -0 "$pid" 2>/dev/null || break
    pause 0.005
  done
  fail "the stack $1 did not start: $(cat "$work/stack.err")"
  kill -KILL "$pid" 2>/dev/null
  { wait "$pid"; } 2>/dev/null
  return 1
}

# The request of one write, set by prepare: what it runs and what shows it took effect.
op= target= subject= request_name= request_colour= contents_inode=
prepare() { # <op>
  op=$1
  request_colour=$(colour)
  case $op in
    create)
      request_name=$(free_name)
      target=$stacks/$request_name.app
      write_command=("$umbel" --new-stack "$request_name" --color "$request_colour") ;;
    rename)
      subject=$(any_stack)
      request_name=$(free_name)
      target=$stacks/$request_name.app
      write_command=("$umbel" --edit-stack "$stacks/$subject.app" --name "$request_name" --color "$request_colour") ;;
    recolour)
      subject=$(any_stack)
      target=$stacks/$subject.app
      write_command=("$umbel" --edit-stack "$target" --color "$request_colour") ;;
    icon)
      subject=$(any_stack)
      target=$stacks/$subject.app
      contents_inode=$(stat -c %i "$target/Contents")
      touch "$target/Contents/Resources/AppIcon.icns" ;;
  esac
}
took_effect() {
  case $op in
    create) [[ -d $target ]] ;;
    rename) [[ $(plist_value "$target/Contents/Info.plist" UmbelName) == "$request_name" ]] ;;
    recolour) [[ $(plist_value "$target/Contents/Info.plist" UmbelColor) == "$request_colour" ]] ;;
    icon) [[ $(stat -c %i "$target/Contents" 2>/dev/null) != "$contents_inode" ]] ;;
  esac
}

# The helper the write is running (codesign, iconutil), if any.
helper_of() { # <pid>
  local child
  for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
    cat "/proc/$child/comm" 2>/dev/null && return
  done
}

# Runs the prepared write; kills it after `delay` ms unless it is negative. Sets $status
# (137 when the kill ended it), $took (ms from the start, or from SIGTERM for the icon) and
# $helper (the helper running at the kill).
run() { # <delay>
  local started
  if [[ $op == icon ]]; then
    start_stack "$subject" || { status=1; return; }
    started=$(now)
    kill -TERM "$pid"
  else
    started=$(now)
    "${write_command[@]}" >/dev/null 2>"$work/write.err" &
    pid=$!
  fi
  helper=
  if (($1 >= 0)); then
    pause "$(milliseconds "$1")"
    helper=$(helper_of "$pid")
    kill -KILL "$pid" 2>/dev/null
  fi
  # The shell would report the kill itself.
  { wait "$pid"; } 2>/dev/null
  status=$?
  took=$(($(now) - started))
}

# How far the killed write got, as the helper it ran and its leftovers show it. The steps of
# a write: make a staging folder, check the source's signature, copy the source into the
# folder, check the copy's signature, edit it, draw the icon, convert it (iconutil), sign
# (codesign), swap it in, remove the staging folder.
reached() {
  local staging staged
  staging=$(find "$stacks" -maxdepth 1 -name '.umbel-staging-*' 2>/dev/null | head -n1)
  if took_effect; then
    [[ -n $staging ]] && echo "swapped in" || echo "done"
  elif [[ $helper == codesign || $helper == iconutil ]]; then
    [[ $helper == codesign ]] && echo "signing" || echo "converting the icon"
  elif [[ -z $staging ]]; then
    echo "nothing yet"
  else
    staged=$(find "$staging" -mindepth 1 -maxdepth 1 -name '*.app' | head -n1)
    if [[ -z $staged ]]; then
      echo "checking the source"
    elif [[ $(stat -c %s "$staged/Contents/MacOS/Umbel" 2>/dev/null) != "$executable_size" ]]; then
      echo "copying"
    elif [[ -n $(find "$staged/Contents/Resources" -maxdepth 1 -name '.UmbelIcon-*' 2>/dev/null) ]]; then
      echo "drawing the icon"
    else
      echo "checking or editing"
    fi
  fi
}

# Every item the stacks folder shows is a whole stack bundle that verifies; answers how many
# are not. The bundles are verified side by side. A bundle none of whose items changed since
# it last verified is not verified again: its print lists every item with its inode, size,
# mode and change times, and nothing can write to an item without moving its change time.
declare -A verified
tree_print() { find "$1" -printf '%P %i %s %m %T@ %C@\n' | sort | md5sum; }
partial_bundles() {
  local item count=0 name
  local -A checks=() prints=()
  for item in "$stacks"/* "$stacks"/.[!.]*; do
    [[ -e $item || -L $item ]] || continue
    name=$(basename "$item")
    [[ $name == .umbel-staging-* ]] && continue
    if [[ $name != *.app || -L $item || ! -d $item ]]; then
      fail "not a stack bundle: $name"
      count=$((count + 1))
    elif [[ -z $(plist_value "$item/Contents/Info.plist" UmbelName) ]]; then
      fail "no stack identity: $name"
      count=$((count + 1))
    else
      prints[$name]=$(tree_print "$item")
      [[ ${verified[$name]:-} == "${prints[$name]}" ]] && continue
      "$codesign" --verify "$item" >"$work/verify-$name.out" 2>&1 &
      checks[$name]=$!
    fi
  done
  for name in "${!checks[@]}"; do
    if wait "${checks[$name]}"; then
      verified[$name]=${prints[$name]}
      continue
    fi
    fail "does not verify: $name: $(cat "$work/verify-$name.out")"
    count=$((count + 1))
  done
  return $count
}

# After a write that was left alone: nothing of the killed writes remains.
leftovers() {
  local item name
  while IFS= read -r item; do fail "left behind: ${item#"$work"/}"; done < <(
    find "$stacks" -maxdepth 1 -name '.*' ! -name . ; find "$stacks" "$TMPDIR" -name '*.iconset'
    find "$renames" -name '*.json' 2>/dev/null)
  for name in $(present); do
    local shown
    shown=$(plist_value "$stacks/$name.app/Contents/Info.plist" UmbelName)
    [[ $shown == "$name" ]] || fail "the stack in $name.app is called $shown"
  done
}

settle() {
  local name err
  name=$(free_name)
  if ! err=$("$umbel" --new-stack "$name" 2>&1 >/dev/null); then
    fail "the write after the kill failed: $err"
  fi
  leftovers
  # Two stacks left for the next write keep every check quick.
  while (($(present | wc -l) > 2)); do rm -rf "${stacks:?}/$(any_stack).app"; done
}

# Each write once, whole: its time bounds its kills.
declare -A whole
operations=(create rename recolour icon)
for op in "${operations[@]}"; do
  prepare "$op"
  run -1
  if ((status != 0)) || ! took_effect; then
    echo "the whole $op failed (status $status): $(cat "$work/write.err" "$work/stack.err" 2>/dev/null)" >&2
    exit 1
  fi
  whole[$op]=$((took > 0 ? took : 1))
done
echo "seed $seed; whole writes (ms): create ${whole[create]}, rename ${whole[rename]}, recolour ${whole[recolour]}, icon ${whole[icon]}"

declare -A points reached_count
killed=0 finished=0 partial=0
while ((killed < kills)); do
  op=${operations[$(random 4)]}
  [[ -z $(present) ]] && op=create
  prepare "$op"
  delay=$(random "${whole[$op]}")
  run "$delay"
  if ((status == 137)); then
    killed=$((killed + 1))
    points[$op.$((delay * 10 / whole[$op]))]=1
    phase=$(reached)
    reached_count[$op.$phase]=$((${reached_count[$op.$phase]:-0} + 1))
  else
    finished=$((finished + 1))
    ((status == 0)) || fail "$op ended with status $status: $(cat "$work/write.err" 2>/dev/null)"
  fi
  partial_bundles
  partial=$((partial + $?))
  settle
  ((killed % 50 == 0 && status == 137)) && echo "$killed kills, $partial partial bundles, $failures failures"
done

echo "kills: $killed ($finished more writes ended before their kill)"
echo "points covered: ${#points[@]}/40 (write x tenth of its whole time)"
for op in "${operations[@]}"; do
  line=
  for phase in "nothing yet" "checking the source" copying "checking or editing" "drawing the icon" \
    "converting the icon" signing "swapped in" done; do
    count=${reached_count[$op.$phase]:-0}
    ((count > 0)) && line+="${line:+, }$phase $count"
  done
  echo "  $op reached: $line"
done
echo "partial bundles: $partial"
echo "failures: $failures"
((failures == 0))
