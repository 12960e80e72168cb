#!/usr/bin/env bash
# Installs the LV2 bundle built in BUILD_DIR for the current user:
#   tools/install-lv2.sh [BUILD_DIR]      (default: build)
# copies BUILD_DIR/orlan-vael-free.lv2 to ${LV2_INSTALL_DIR:-~/.lv2}, where
# LV2 hosts look for a user's plug-ins.
set -euo pipefail
build_dir=${1:-build}
bundle="$build_dir/orlan-vael-free.lv2"
target_root=${LV2_INSTALL_DIR:-$HOME/.lv2}
for f in liborlan-vael-free.so manifest.ttl display-font-license.txt; do
  if [ ! -f "$bundle/$f" ]; then
    echo "install-lv2: $bundle/$f is missing; build first (ninja -C $build_dir orlan-vael-free-lv2-bundle)" >&2
    exit 1
  fi
done
mkdir -p "$target_root"
# A fresh copy beside the old one, then swapped in, so a host never sees half a bundle.
staging=$(mktemp -d "$target_root/.orlan-vael-free.XXXXXX")
trap 'rm -rf "$staging"' EXIT
cp "$bundle/liborlan-vael-free.so" "$bundle/manifest.ttl" "$bundle/display-font-license.txt" "$staging/"
chmod 755 "$staging"
rm -rf "$target_root/orlan-vael-free.lv2"
mv "$staging" "$target_root/orlan-vael-free.lv2"
trap - EXIT
echo "installed $target_root/orlan-vael-free.lv2"
