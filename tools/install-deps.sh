#!/usr/bin/env bash
# Installs everything the build, the tests and the demo need on Debian 12.
# One package a line, grouped by what needs it.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
packages=(
  # build
  build-essential
  cmake
  ninja-build
  pkg-config
  libstb-dev
  zlib1g-dev  # the asset generator compresses its PNG files with zlib
  libx11-dev
  fonts-noto-extra
  # LV2 headers, hosts and tools
  lv2-dev
  liblilv-dev
  lilv-utils
  lv2file
  sordi
  jalv
  jackd1
  # VST3: the independent C headers our ABI declarations are checked against,
  # and a real host (Ardour: its plug-in scanner, its Lua session tool, its exporter)
  dpf-source
  ardour
  # VST3: the cross compiler that checks the Windows form of the declarations
  g++-mingw-w64-x86-64-posix
  # CLAP: a real host's plug-in scanner (Qtractor); the declaration check
  # takes its independent headers from dpf-source too
  qtractor
  # tests and benchmarks
  fonts-dejavu-core
  googletest
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libxtst-dev
  xvfb
  xauth
  x11-utils
  xdotool
  imagemagick
  sox
  # the fuzz targets (clang's libFuzzer) and the memory-checked renders
  clang
  libclang-rt-14-dev
  valgrind
  # the number-format tests' decimal-comma locales (made below)
  locales
)
# Another install on the machine holds the package lock for a while: wait for it.
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${packages[@]}" >/dev/null
# The read-out tests print under locales with a decimal comma.
for name in de_DE fr_FR; do
  if ! locale -a | grep -qix "$name.utf-\?8"; then
    $SUDO localedef -i "$name" -c -f UTF-8 -A /usr/share/locale/locale.alias "$name.UTF-8"
  fi
done

