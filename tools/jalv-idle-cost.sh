#!/usr/bin/env bash
# What the open editor costs in a real host with silence flowing: starts a
# private Xvfb, a JACK server on its dummy driver and jalv.gtk3 with the
# plug-in's editor (or, with --generic, jalv's own controls), lets it settle,
# then prints the CPU time that jalv's process and each of its threads took
# over SECONDS, as a share of one core.
#   tools/jalv-idle-cost.sh [BUILD_DIR] [SECONDS] [--generic] [--perf FILE]
# With --perf it also records a profile of jalv's threads (perf record).
set -euo pipefail
build_dir=build
seconds=10
generic=0
perf_out=""
positional=()
while [ $# -gt 0 ]; do
  case "$1" in
    --generic) generic=1 ;;
    --perf) perf_out=$2; shift ;;
    *) positional+=("$1") ;;
  esac
  shift
done
[ ${#positional[@]} -ge 1 ] && build_dir=${positional[0]}
[ ${#positional[@]} -ge 2 ] && seconds=${positional[1]}

bundle=$(cd "$build_dir" && pwd)/orlan-vael-free.lv2
[ -f "$bundle/manifest.ttl" ] || { echo "jalv-idle-cost: no bundle at $bundle" >&2; exit 1; }
prefix=$(sed -n 's/^@prefix vendor: <\(.*\)>.*/\1/p' "$bundle/manifest.ttl")
uri="${prefix}stereo"

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -INT "${pids[i]}" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "${pids[i]}" 2>/dev/null || break; sleep 0.1; done
    kill -9 "${pids[i]}" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
wait_for() {
  local s=$1; shift
  local end=$((SECONDS + s))
  until "$@"; do [ $SECONDS -ge $end ] && return 1; sleep 0.2; done
}

mkdir -p "$work/lv2"
ln -s "$bundle" "$work/lv2/orlan-vael-free.lv2"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
wait_for 20 grep -q '[0-9]' "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$work/display")"
jack_name="ovf-idle-$$"
JACK_DEFAULT_SERVER="$jack_name" jackd -n "$jack_name" -r -t 60000 -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
pids+=($!)
wait_for 20 test -S "/dev/shm/jack-$(id -u)/$jack_name/jack_0" || sleep 2
args=()
[ $generic = 1 ] && args+=(-g)
JACK_DEFAULT_SERVER="$jack_name" JACK_NO_START_SERVER=1 LV2_PATH="$work/lv2" \
  jalv.gtk3 "${args[@]}" "$uri" >"$work/jalv.log" 2>&1 &
pids+=($!)
jalv=$!
wait_for 60 sh -c "xdotool search --name '^Orlan-Vael-Free$' >/dev/null 2>&1" || { echo "no jalv window" >&2; exit 1; }
sleep 3  # the editor opens and settles

cputime() {  # "tid name nanoseconds-on-cpu" per thread (schedstat: exact, not sampled at clock ticks)
  for t in /proc/$jalv/task/*; do
    [ -r "$t/schedstat" ] || continue
    name=$(tr ' ' '_' <"$t/comm")
    [ "${t##*/}" = "$jalv" ] && name="$name(main)"
    printf '%s %s %s\n' "${t##*/}" "$name" "$(cut -d' ' -f1 "$t/schedstat")"
  done
}
before=$(cputime)
if [ -n "$perf_out" ]; then
  perf record -q -F 999 -g -p "$jalv" -o "$perf_out" -- sleep "$seconds" >/dev/null 2>&1
else
  sleep "$seconds"
fi
after=$(cputime)
join <(echo "$before" | sort -k1,1) <(echo "$after" | sort -k1,1) | awk -v s="$seconds" '
  { d = $5 - $3; total += d; if (d > 0) printf "  thread %-16s %6.2f %% of a core\n", $2, 100 * d / 1e9 / s }
  END { printf "jalv in all: %.2f %% of a core over %d s\n", 100 * total / 1e9 / s, s }'
