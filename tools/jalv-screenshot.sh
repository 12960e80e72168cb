#!/usr/bin/env bash
# Shows the plug-in's editor in a real LV2 host, jalv.gtk3, on a private
# Xvfb with a JACK server on its dummy driver, and saves a screenshot of the
# host's window as the editor opens, then one after a click has closed the
# free-edition notice (OUTPUT_PNG with "-controls" before ".png"):
#   tools/jalv-screenshot.sh [BUILD_DIR] [OUTPUT_PNG] [--resize]
# (defaults: build, docs/jalv-editor.png). With --resize it then drags the
# editor's corner through its six sizes and checks that the editor's window,
# and the host's window around it, take each of them.
# Exits non-zero when the editor does not show or a size is not taken, 77
# when one of the programs it needs is missing.
# Needs xvfb, jackd1, jalv, imagemagick, x11-utils and xdotool
# (tools/install-deps.sh installs them). Touches no running X or JACK server.
set -euo pipefail

build_dir=build
out=docs/jalv-editor.png
resize=0
positional=()
for arg in "$@"; do
  case "$arg" in
    --resize) resize=1 ;;
    *) positional+=("$arg") ;;
  esac
done
[ ${#positional[@]} -ge 1 ] && build_dir=${positional[0]}
[ ${#positional[@]} -ge 2 ] && out=${positional[1]}

# Exit code 77: a program this needs is missing (the test runner reports a skip).
for program in Xvfb jackd jalv.gtk3 xdotool xwininfo import compare; do
  command -v "$program" >/dev/null || { echo "jalv-screenshot: $program is missing" >&2; exit 77; }
done

bundle=$(cd "$build_dir" && pwd)/orlan-vael-free.lv2
if [ ! -f "$bundle/manifest.ttl" ]; then
  echo "jalv-screenshot: no bundle at $bundle; build first (ninja -C $build_dir orlan-vael-free-lv2-bundle)" >&2
  exit 1
fi
# The plug-in URI: the manifest's vendor prefix and "stereo".
prefix=$(sed -n 's/^@prefix vendor: <\(.*\)>.*/\1/p' "$bundle/manifest.ttl")
uri="${prefix}stereo"

work=$(mktemp -d)
pids=()
cleanup() {
  # Last started, first stopped, each waited for: JACK must outlive its client.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -INT "${pids[i]}" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "${pids[i]}" 2>/dev/null || break; sleep 0.1; done
    kill -9 "${pids[i]}" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "jalv-screenshot: $*" >&2
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1; shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.2
  done
}

# A host folder that holds only this bundle.
mkdir -p "$work/lv2"
ln -s "$bundle" "$work/lv2/orlan-vael-free.lv2"

# Xvfb picks a free display and writes its number once it accepts clients.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
wait_for 20 grep -q '[0-9]' "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(tr -d '\n' <"$work/display")"

# A JACK server of our own; the long client timeout keeps JACK1 from dropping
# jalv while the editor starts. The server name is also its metadata folder's.
jack_name="ovf-screenshot-$$"
JACK_DEFAULT_SERVER="$jack_name" jackd -n "$jack_name" -r -t 60000 -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
pids+=($!)
wait_for 20 test -S "/dev/shm/jack-$(id -u)/$jack_name/jack_0" || sleep 2

JACK_DEFAULT_SERVER="$jack_name" JACK_NO_START_SERVER=1 LV2_PATH="$work/lv2" \
  jalv.gtk3 "$uri" >"$work/jalv.log" 2>&1 &
pids+=($!)
jalv_pid=$!

# The host's window, and in it the editor's: the innermost window of the editor's size.
host_window() { xdotool search --name '^Orlan-Vael-Free$' 2>/dev/null | head -n 1; }
editor_window() {  # width height
  xwininfo -root -tree | awk -v size="$1x$2" '$0 ~ "has no name" && $0 ~ (" " size "\\+") { id = $1 } END { print id }'
}
geometry() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
host_holds() {  # width height: the host's window is at least that large
  local g; g=$(geometry "$host")
  [ "${g%x*}" -ge "$1" ] && [ "${g#*x}" -ge "$2" ]
}

has_host() { [ -n "$(host_window)" ]; }
has_editor() { [ -n "$(editor_window 735 450)" ]; }
takes_size() { [ "$(geometry "$editor")" = "$1" ]; }

wait_for 60 has_host || fail "jalv's window did not appear"
wait_for 30 has_editor || fail "the editor did not open in jalv"
host=$(host_window)
editor=$(editor_window 735 450)
# Let the editor paint and tick a few times.
sleep 1.5
kill -0 "$jalv_pid" 2>/dev/null || fail "jalv ended"

mkdir -p "$(dirname "$out")"
import -window "$host" "$out"
echo "jalv-screenshot: editor $editor in jalv window $host; screenshot $out"

# A click on the free-edition notice hides it: the second screenshot shows the controls.
editor_origin() { xwininfo -id "$editor" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print x, y }'; }
read -r ex ey < <(editor_origin)
xdotool mousemove $((ex + 355)) $((ey + 200)) click 1
sleep 0.5
controls="${out%.png}-controls.png"
import -window "$host" "$controls"
changed=$(compare -metric AE "$out" "$controls" null: 2>&1 || true)
[ "${changed%% *}" != 0 ] || fail "the click on the notice changed nothing"
echo "jalv-screenshot: notice closed ($changed pixels changed); screenshot $controls"

if [ $resize -eq 1 ]; then
  # Drags the corner from its grip by the size difference; the nearest valid
  # size is then the target.
  width=735 height=450
  for size in 478x293 551x338 625x383 919x563 1103x675 735x450; do
    tw=${size%x*} th=${size#*x}
    read -r ex ey < <(editor_origin)
    gx=$((ex + width - 10)) gy=$((ey + height - 10))
    xdotool mousemove "$gx" "$gy" mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
      xdotool mousemove $((gx + (tw - width) * step / 8)) $((gy + (th - height) * step / 8))
      sleep 0.05
    done
    xdotool mouseup 1
    wait_for 10 takes_size "$size" || fail "the editor did not take $size (it is $(geometry "$editor"))"
    wait_for 10 host_holds "$tw" "$th" || fail "jalv's window does not hold $size (it is $(geometry "$host"))"
    echo "jalv-screenshot: resized to $size (jalv's window $(geometry "$host"))"
    width=$tw height=$th
    kill -0 "$jalv_pid" 2>/dev/null || fail "jalv ended while resizing"
  done
fi
