#!/usr/bin/env bash
# Renders three seconds of a loud stereo file through the plug-in with
# Debian's lv2file under valgrind's memcheck: odd 333-frame blocks, the
# factory preset, then parameters set by symbol. Any memory error, or a
# definite leak that is not lv2file's own (lv2file.supp), fails.
#   valgrind_lv2file.sh LV2_PATH
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -n -r 48000 -c 2 -b 24 "$work/in.wav" synth 3 sine 220 sine 331 gain -1
LV2_PATH=$1 valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
  --show-leak-kinds=definite --suppressions="$here/lv2file.supp" \
  lv2file -b 333 -P Default -p p0:0.6 -p p1:1 -p p2:0.4 -p p5:0.8 --ignore-clipping \
  -i "$work/in.wav" -o "$work/out.wav" 'https://orlan-vael.example.com/4F525646#stereo'
test -s "$work/out.wav"
