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

. "$(dirname "$0")/jalv-session.sh"
fail() { echo "jalv-idle-cost: $*" >&2; exit 1; }
jalv_session_start idle "$build_dir"
args=()
[ $generic = 1 ] && args+=(-g)
jalv_session_run "${args[@]}"
jalv=$jalv_pid
wait_for 60 sh -c "xdotool search --name '^Orlan-Vael-Free$' >/dev/null 2>&1" || fail "no jalv window"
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
