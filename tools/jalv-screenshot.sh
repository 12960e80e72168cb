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

. "$(dirname "$0")/jalv-session.sh"
fail() { fail_with_logs jalv-screenshot "$@"; }

jalv_session_start screenshot "$build_dir"
jalv_session_run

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
