#!/usr/bin/env bash
# Runs every test: the normal build (with the valgrind renders), the Windows
# cross-build with its test programs under Wine, the fuzz targets, then the
# tests again under AddressSanitizer with UndefinedBehaviorSanitizer, then the
# threaded tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
# OVF_JOBS overrides the parallelism (several builds sharing one machine).
jobs=${OVF_JOBS:-$(nproc)}

run_suite() {  # build-dir extra-cmake-args... ; then ctest args after --
  local dir=$1; shift
  local cmake_args=() ctest_args=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  ctest_args=("$@")
  cmake -S . -B "$dir" -G Ninja -DOVF_BUILD_BENCH=OFF "${cmake_args[@]}" >/dev/null
  ninja -C "$dir" -j "$jobs"
  # Every test must pass at its first run. Only a real host under Xvfb
  # (label real-host) gets a second run: its main loop and its server run
  # on their own schedule, which a loaded machine can delay past the test's
  # patience. They run after the rest, one at a time.
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" -LE real-host "${ctest_args[@]}"
  if ctest --test-dir "$dir" -N -L real-host "${ctest_args[@]}" | grep -q "^Total Tests: [1-9]"; then
    ctest --test-dir "$dir" --output-on-failure --repeat until-pass:2 -L real-host "${ctest_args[@]}"
  fi
}

echo "== tests =="
run_suite build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== Windows cross-build, its programs under Wine =="
tools/wine-test.sh build-windows build-tests

echo "== fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) =="
# Each target replays its corpus and kept findings, then fuzzes for
# OVF_FUZZ_SECONDS (30 s by default), the targets side by side.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVF_FUZZ=ON \
  "-DOVF_SANITIZE=address,undefined" -DOVF_BUILD_BENCH=OFF "-DOVF_FUZZ_SECONDS=${OVF_FUZZ_SECONDS:-30}" >/dev/null
ninja -C build-fuzz -j "$jobs" fuzz-targets
ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -L fuzz

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run_suite build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DOVF_SANITIZE=address,undefined"

echo "== threaded tests under ThreadSanitizer =="
TSAN_OPTIONS=halt_on_error=1 \
  run_suite build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVF_SANITIZE=thread -- -L threads
