#!/usr/bin/env bash
# Installs everything the build, the tests and the demo need on Debian 12.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq \
  build-essential cmake ninja-build pkg-config \
  googletest libgtest-dev libgmock-dev libbenchmark-dev \
  lv2-dev liblilv-dev lilv-utils lv2file sordi \
  libstb-dev libx11-dev libxtst-dev \
  xvfb xauth x11-utils xdotool imagemagick jalv jackd1 \
  fonts-dejavu-core sox >/dev/null
