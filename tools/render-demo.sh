#!/usr/bin/env bash
# Renders a loud demo through the installed LV2 plug-in and prints the peak
# levels before and after:
#   tools/render-demo.sh BUILD_DIR [OUT_DIR]
# Installs BUILD_DIR's bundle into ${LV2_INSTALL_DIR:-~/.lv2} first, then
# renders with lv2file from that installed copy (block size 512). The input
# is a few seconds of chords and drum-like bursts peaking at 0 dBFS; the
# renders raise the "Input level" by 12 dB so the limiter has work to do.
# Needs sox and lv2file.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [OUT_DIR]" >&2
  exit 2
fi
build_dir=$1
out_dir=${2:-$build_dir/demo}
here=$(cd "$(dirname "$0")" && pwd)
for tool in sox lv2file; do
  command -v "$tool" >/dev/null || { echo "render-demo: $tool is missing (apt-get install $tool)" >&2; exit 1; }
done
"$here/install-lv2.sh" "$build_dir"
lv2_root=${LV2_INSTALL_DIR:-$HOME/.lv2}
uri='https://orlan-vael.example.com/4F525646#stereo'
mkdir -p "$out_dir"
input="$out_dir/demo-input.wav"

# Four seconds at 48 kHz: an A minor chord, then F major, with a kick-like
# thump and a noise burst on every beat, normalized to a 0 dBFS peak (sox
# keeps nothing above full scale); the renders then drive the input level.
sox -V1 -n -r 48000 -c 2 -b 32 -e floating-point "$out_dir/chords.wav" \
  synth 4 pluck A3 pluck C4 pluck E4 pluck A2 delay 0 0 0 0 remix 1,3 2,4 norm -6
sox -V1 -n -r 48000 -c 2 -b 32 -e floating-point "$out_dir/beat.wav" \
  synth 0.25 sine 55 whitenoise fade q 0.002 0.25 0.2 remix 1-2 1-2 norm -3
sox -V1 "$out_dir/beat.wav" "$out_dir/beats.wav" repeat 15
sox -V1 -m "$out_dir/chords.wav" "$out_dir/beats.wav" -b 32 -e floating-point "$input" trim 0 4 norm 0
rm -f "$out_dir/chords.wav" "$out_dir/beat.wav" "$out_dir/beats.wav"

peak_db() {  # file -> peak level of the loudest channel in dBFS
  sox "$1" -n stats 2>&1 | awk '/^Pk lev dB/ { m = $4; for (i = 5; i <= NF; i++) if ($i > m) m = $i; print m }'
}

render() {  # output-name, then lv2file parameters
  local out="$out_dir/$1"; shift
  LV2_PATH="$lv2_root" lv2file -b 512 --ignore-clipping "$@" -i "$input" -o "$out" "$uri" >/dev/null
  printf '  %-46s output peak %7s dBFS\n' "$(basename "$out") ($*)" "$(peak_db "$out")"
}

echo "input $(basename "$input"): peak $(peak_db "$input") dBFS"
# Normalized port values: p0 0.5 is "Input level" +12 dB, p1 1 turns the
# clipper on, p5 0.8 is a "Ceiling" of -12 dB (default 0.95, -3 dB).
render demo-defaults.wav -p p0:0.251189
render demo-plus12.wav -p p0:0.5
render demo-plus12-clip.wav -p p0:0.5 -p p1:1
render demo-plus12-ceiling12.wav -p p0:0.5 -p p5:0.8
echo "files in $out_dir"
