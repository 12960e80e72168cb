#!/usr/bin/env bash
# Fuzzes targets of a fuzz build (see the README's "Fuzzing") for SECONDS
# each, one after the other, starting from the target's corpus and kept
# findings. New inputs go to BUILD_DIR/fuzz-work/NAME/corpus (never the
# source tree), a failing input to BUILD_DIR/fuzz-work/NAME/; copy one into
# tests/fuzz/regressions/NAME/ to keep it. The last lines of each run give
# its executions and coverage (cov: edges, ft: features).
#   tools/run-fuzz.sh BUILD_DIR SECONDS [NAME...]   (default: every target)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
seconds=${2:?seconds}
shift 2
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for t in "$build"/tests/fuzz/fuzz-*; do names+=("${t##*/fuzz-}"); done
fi
for name in "${names[@]}"; do
  work=$build/fuzz-work/$name
  mkdir -p "$work/corpus"
  inputs=("$work/corpus" "$root/tests/fuzz/corpus/$name")
  [ -d "$root/tests/fuzz/regressions/$name" ] && inputs+=("$root/tests/fuzz/regressions/$name")
  echo "== fuzzing $name for $seconds s =="
  "$build/tests/fuzz/fuzz-$name" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$work/" "${inputs[@]}"
done
