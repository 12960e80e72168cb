#!/usr/bin/env bash
# From a fresh Debian 12 machine: install what is needed, build everything,
# install the LV2 bundle for this user and render a demo file through it with
# a real LV2 host.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
ninja -C build
if [ -x tools/install-lv2.sh ]; then tools/install-lv2.sh build; fi
if [ -x tools/render-demo.sh ]; then tools/render-demo.sh build; fi
