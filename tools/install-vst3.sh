#!/usr/bin/env bash
# Installs the Linux VST3 bundle built in BUILD_DIR for the current user:
#   tools/install-vst3.sh [BUILD_DIR]      (default: build)
# copies the whole bundle BUILD_DIR/orlan-vael-free.vst3 (the library and,
# in Contents/Resources, the display face's licence) to
# ${VST3_INSTALL_DIR:-~/.vst3}, where Linux VST3 hosts look for a user's
# plug-ins.
set -euo pipefail
build_dir=${1:-build}
bundle="$build_dir/orlan-vael-free.vst3"
target_root=${VST3_INSTALL_DIR:-$HOME/.vst3}
for f in Contents/x86_64-linux/orlan-vael-free.so Contents/Resources/display-font-license.txt; do
  if [ ! -f "$bundle/$f" ]; then
    echo "install-vst3: $bundle/$f is missing; build first (ninja -C $build_dir orlan-vael-free-vst3)" >&2
    exit 1
  fi
done
mkdir -p "$target_root"
# A fresh copy beside the old one, then swapped in, so a host never sees half a bundle.
staging=$(mktemp -d "$target_root/.orlan-vael-free.XXXXXX")
trap 'rm -rf "$staging"' EXIT
cp -R "$bundle/." "$staging/"
chmod -R u+rwX,go+rX "$staging"
rm -rf "$target_root/orlan-vael-free.vst3"
mv "$staging" "$target_root/orlan-vael-free.vst3"
trap - EXIT
echo "installed $target_root/orlan-vael-free.vst3"
