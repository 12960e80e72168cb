#!/usr/bin/env bash
# Installs the CLAP plug-in built in BUILD_DIR for the current user:
#   tools/install-clap.sh [BUILD_DIR]      (default: build)
# copies BUILD_DIR/orlan-vael-free.clap and the display face's licence
# beside it (orlan-vael-free-display-font-license.txt) to
# ${CLAP_INSTALL_DIR:-~/.clap}, where CLAP hosts on Linux look for a user's
# plug-ins.
set -euo pipefail
build_dir=${1:-build}
files=(orlan-vael-free.clap orlan-vael-free-display-font-license.txt)
target_root=${CLAP_INSTALL_DIR:-$HOME/.clap}
for f in "${files[@]}"; do
  if [ ! -f "$build_dir/$f" ]; then
    echo "install-clap: $build_dir/$f is missing; build first (ninja -C $build_dir orlan-vael-free-clap)" >&2
    exit 1
  fi
done
mkdir -p "$target_root"
# Each file copied beside the old one, then renamed over it, so a host never
# loads half a file. The licence goes first: a plug-in is never there without it.
for f in orlan-vael-free-display-font-license.txt orlan-vael-free.clap; do
  staging=$(mktemp "$target_root/.orlan-vael-free.XXXXXX")
  trap 'rm -f "$staging"' EXIT
  cp "$build_dir/$f" "$staging"
  case $f in
    *.clap) chmod 755 "$staging" ;;
    *) chmod 644 "$staging" ;;
  esac
  mv -f "$staging" "$target_root/$f"
  trap - EXIT
done
echo "installed $target_root/orlan-vael-free.clap"
