#!/usr/bin/env bash
# Cross-builds the Windows x86-64 plug-ins with Debian's mingw-w64 (posix
# threads variant) into OUTDIR (default build-windows):
#
#   tools/build-windows.sh [OUTDIR]
#
# Installs the cross toolchain with apt-get (through sudo when not root) when
# it is missing, builds the tools that the build runs natively first (in
# OUTDIR/host-tools), then configures OUTDIR with
# cmake/toolchain-mingw-w64-x86_64.cmake and builds every target. Extra
# arguments for the cross configure go in OVF_WINDOWS_CMAKE_ARGS; OVF_JOBS sets
# the parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-windows}")
jobs=${OVF_JOBS:-$(nproc)}

packages=(
  # the cross toolchain
  g++-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64
  # the native build of the build-time tools
  build-essential
  cmake
  ninja-build
  libstb-dev
  fonts-noto-extra
)
tools/install-missing.sh "${packages[@]}"

echo "== build-time tools (native) =="
cmake -S . -B "$out/host-tools" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOVF_HOST_TOOLS_ONLY=ON >/dev/null
ninja -C "$out/host-tools" -j "$jobs"

echo "== Windows x86-64 (mingw-w64) =="
# shellcheck disable=SC2086 # OVF_WINDOWS_CMAKE_ARGS is a list of arguments
cmake -S . -B "$out" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DOVF_HOST_TOOLS_DIR="$out/host-tools" \
  -DOVF_BUILD_TESTS=OFF -DOVF_BUILD_BENCH=OFF \
  ${OVF_WINDOWS_CMAKE_ARGS:-} >/dev/null
ninja -C "$out" -j "$jobs"

# Each deliverable carries the display face's licence: the VST3 bundle in
# Contents/Resources, the single-file CLAP plug-in beside it.
licence=$(sed -n 's/^OVF_DISPLAY_FACE_LICENSE:[A-Z]*=//p' "$out/CMakeCache.txt")
for f in "$out/orlan-vael-free.vst3/Contents/Resources/display-font-license.txt" \
         "$out/orlan-vael-free-display-font-license.txt"; do
  if ! cmp -s "$licence" "$f"; then
    echo "build-windows: $f is not the display face's licence ($licence)" >&2
    exit 1
  fi
done

# What was built for Windows, outside the native tools' folder.
find "$out" \( -path "$out/host-tools" -o -path "$out/CMakeFiles" \) -prune -o -type f \( -name '*.dll' -o -name '*.vst3' -o -name '*.clap' -o -name '*.exe' -o -name '*license.txt' \) -print | sort
