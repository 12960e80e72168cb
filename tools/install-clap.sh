#!/usr/bin/env bash
# Installs the CLAP plug-in built in BUILD_DIR for the current user:
#   tools/install-clap.sh [BUILD_DIR]      (default: build)
# copies BUILD_DIR/orlan-vael-free.clap to ${CLAP_INSTALL_DIR:-~/.clap},
# where CLAP hosts on Linux look for a user's plug-ins.
set -euo pipefail
build_dir=${1:-build}
library="$build_dir/orlan-vael-free.clap"
target_root=${CLAP_INSTALL_DIR:-$HOME/.clap}
if [ ! -f "$library" ]; then
  echo "install-clap: $library is missing; build first (ninja -C $build_dir orlan-vael-free-clap)" >&2
  exit 1
fi
mkdir -p "$target_root"
# A fresh copy beside the old one, then renamed over it, so a host never loads half a file.
staging=$(mktemp "$target_root/.orlan-vael-free.XXXXXX")
trap 'rm -f "$staging"' EXIT
cp "$library" "$staging"
chmod 755 "$staging"
mv -f "$staging" "$target_root/orlan-vael-free.clap"
trap - EXIT
echo "installed $target_root/orlan-vael-free.clap"
