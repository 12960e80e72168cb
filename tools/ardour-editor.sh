#!/usr/bin/env bash
# Shows the plug-in's editor in Debian's Ardour 7 with its GUI, on a private
# Xvfb with a JACK server on its dummy driver, as LV2 on one track and as
# VST3 on another, and drags each editor's corner: the LV2 editor through its
# six sizes, the VST3 one to a larger and a smaller size. After each drag the
# editor's window must have the size and lie whole inside every window above
# it, and Ardour's plug-in window must have followed (the editor's size and
# Ardour's own bar above it). Saves a screenshot of Ardour's LV2 window at
# 919 x 563:
#   tools/ardour-editor.sh [BUILD_DIR] [OUTPUT_PNG]
# (defaults: build, docs/ardour-editor.png). Everything Ardour keeps goes to
# a scratch HOME. Exits non-zero when an editor does not show or a size is
# not followed, 77 when Ardour 7 is not installed. Needs ardour, xvfb,
# jackd1, x11-utils, xdotool and imagemagick (tools/install-deps.sh).
set -euo pipefail

build_dir=${1:-build}
out=${2:-docs/ardour-editor.png}

# Exit code 77 (the test runner reports a skip): no Ardour 7.
ardour=$(command -v ardour7 || true)
if [ -z "$ardour" ] && command -v ardour >/dev/null && grep -q ardour7 "$(command -v ardour)"; then
  ardour=$(command -v ardour)
fi
scanner=/usr/lib/ardour7/ardour-vst3-scanner
if [ -z "$ardour" ] || [ ! -x "$scanner" ] || ! command -v ardour7-lua >/dev/null; then
  echo "ardour-editor: Ardour 7 is not installed" >&2
  exit 77
fi

. "$(dirname "$0")/jalv-session.sh"
fail() { fail_with_logs ardour-editor "$@"; }

build_dir=$(cd "$build_dir" && pwd)
lv2_bundle=$build_dir/orlan-vael-free.lv2
vst3_bundle=$build_dir/orlan-vael-free.vst3
[ -f "$lv2_bundle/manifest.ttl" ] && [ -d "$vst3_bundle" ] ||
  fail "no bundles in $build_dir; build first (ninja -C $build_dir)"
prefix=$(sed -n 's/^@prefix vendor: <\(.*\)>.*/\1/p' "$lv2_bundle/manifest.ttl")
lv2_uri="${prefix}stereo"

# Ardour's configuration, caches and plug-in folders, all in the scratch HOME.
home=$work/home
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data
unset LV2_PATH VST3_PATH
mkdir -p "$home/.lv2" "$home/.vst3" "$XDG_CONFIG_HOME/ardour7" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
ln -s "$lv2_bundle" "$home/.lv2/orlan-vael-free.lv2"
# Ardour ignores a VST3 scan older than the library, and the scanner dates its
# cache in whole seconds: the copy is dated an hour back.
cp -r "$vst3_bundle" "$home/.vst3/"
find "$home/.vst3" -exec touch -d '1 hour ago' {} +
LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f "$home/.vst3/orlan-vael-free.vst3" >"$work/scan.log" 2>&1 ||
  fail "Ardour's VST3 scanner failed"
# Been here before (no first-run dialogs); the engine (JACK, or Ardour's own
# dummy engine) starts at once.
touch "$XDG_CONFIG_HOME/ardour7/.a7"
write_config() {  # JACK | DUMMY
  local backend=JACK device="" hide=1
  [ "$1" = DUMMY ] && backend="None (Dummy)" device=Silence hide=0
  cat >"$XDG_CONFIG_HOME/ardour7/config" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="$hide"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="$backend" driver="" device="$device" input-device="" output-device="" sample-rate="48000" buffer-size="512" n-periods="2" input-latency="0" output-latency="0" lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
EOF
}
write_config JACK

# Room for both plug-in windows side by side at their largest.
session_servers_start "ovfard-$$" 2400x1000
export JACK_NO_START_SERVER=1
# JACK goes first, while Ardour is connected (it then ends at once; Ardour
# may hang in its port teardown when it goes first). Should Ardour have died,
# the server waits out its client timeout.
stop_all() {
  local patience=50
  [ -n "${ardour_pid:-}" ] && ! kill -0 "$ardour_pid" 2>/dev/null && patience=700
  stop_entry "$jack_pid" $patience
  jalv_session_cleanup
}
trap stop_all EXIT

# The session: a track with the plug-in as LV2, one with it as VST3, made on
# Ardour's dummy engine (ardour7-lua on JACK1 hangs on its way out).
session=$work/session
cat >"$work/create.lua" <<EOF
io.stdout:setvbuf("no")
AudioEngine:set_backend("None (Dummy)", "", "")
assert(create_session("$session", "session", 48000), "no session")
for _, kind in ipairs({ {"lv2", ARDOUR.PluginType.LV2, "$lv2_uri"}, {"vst3", ARDOUR.PluginType.VST3, "Orlan-Vael-Free"} }) do
  local track = Session:new_audio_track(2, 2, nil, 1, kind[1], ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, true):front()
  local p = ARDOUR.LuaAPI.new_plugin(Session, kind[3], kind[2], "")
  assert(not p:isnil(), "no plug-in as " .. kind[1])
  assert(track:add_processor_by_index(p, 0, nil, true) == 0, "not inserted as " .. kind[1])
  print("window " .. kind[1] .. " P-" .. track:to_stateful():id():to_s() .. "-" .. p:to_stateful():id():to_s())
end
Session:save_state("", false, false, false, false, false)
EOF
timeout 120 ardour7-lua "$work/create.lua" >"$work/create.log" 2>&1 || fail "ardour7-lua did not make the session"
lv2_window=$(sed -n 's/^window lv2 //p' "$work/create.log")
vst3_window=$(sed -n 's/^window vst3 //p' "$work/create.log")
[ -n "$lv2_window" ] && [ -n "$vst3_window" ] && [ -f "$session/session.ardour" ] ||
  fail "ardour7-lua did not make the session"
# Without the dummy engine's hints the GUI asks nothing about its engine.
# Both plug-in windows open with the session, side by side (Ardour keeps
# which windows are open in the session's UI state).
ui="  <Extra>\n    <UI>\n"
ui+="      <Window name=\"$lv2_window\" visible=\"1\" x-off=\"0\" y-off=\"0\" x-size=\"-1\" y-size=\"-1\" custom-ui=\"1\"/>\n"
ui+="      <Window name=\"$vst3_window\" visible=\"1\" x-off=\"1200\" y-off=\"0\" x-size=\"-1\" y-size=\"-1\" custom-ui=\"1\"/>\n"
ui+="    </UI>\n  </Extra>"
sed -i -e '/<EngineHints /d' -e "s|^</Session>|$ui\n</Session>|" "$session/session.ardour"

start_ardour() {
  JACK_DEFAULT_SERVER=$jack_name session_start_group "$ardour" --no-splash --no-announcements "$session" \
    >>"$work/ardour.log" 2>&1
  ardour_pid=$group_pid
}
start_ardour

# X geometry: "x y width height", absolute.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}
size_of() { local g; g=$(geometry "$1"); echo "${g#* * }" | tr ' ' x; }
parent_of() { xwininfo -children -id "$1" | awk '/Parent window id:/ { print $4 }'; }
plugin_window() {  # LV2 or VST3; in hexadecimal, as xwininfo names windows
  local id; id=$(xdotool search --name "\\[$1\\]\$" 2>/dev/null | head -n 1)
  [ -n "$id" ] && printf '0x%x\n' "$id"
}
# The editor: the innermost window of the default size in Ardour's window.
editor_in() {
  xwininfo -tree -id "$1" | awk '/ 735x450\+/ { id = $1 } END { print id }'
}
has_windows() { [ -n "$(plugin_window LV2)" ] && [ -n "$(plugin_window VST3)" ]; }
has_editor() { [ -n "$(editor_in "$1")" ]; }

# The editor's rectangle inside that of every window up to Ardour's.
editor_whole() {  # EDITOR TOPLEVEL
  local ex ey ew eh w=$1 x y pw ph
  read -r ex ey ew eh < <(geometry "$1")
  while [ "$w" != "$2" ]; do
    w=$(parent_of "$w")
    [ -n "$w" ] && [ "$w" != 0x0 ] || return 1
    read -r x y pw ph < <(geometry "$w")
    [ "$ex" -ge "$x" ] && [ "$ey" -ge "$y" ] && [ $((ex + ew)) -le $((x + pw)) ] && [ $((ey + eh)) -le $((y + ph)) ] ||
      return 1
  done
}
follows() {  # EDITOR TOPLEVEL WIDTH HEIGHT
  [ "$(size_of "$1")" = "$3x$4" ] && [ "$(size_of "$2")" = "$(($3 + bar_w))x$(($4 + bar_h))" ] && editor_whole "$1" "$2"
}

# Drags the corner's grip by the size difference, then waits for Ardour.
resize_to() {  # FORMAT EDITOR TOPLEVEL WIDTH HEIGHT
  local ex ey w h gx gy
  read -r ex ey w h < <(geometry "$2")
  gx=$((ex + w - 10)) gy=$((ey + h - 10))
  xdotool mousemove "$gx" "$gy" mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((gx + ($4 - w) * step / 8)) $((gy + ($5 - h) * step / 8))
    sleep 0.05
  done
  xdotool mouseup 1
  wait_for 20 follows "$2" "$3" "$4" "$5" ||
    fail "$1: asked $4x$5, the editor is $(size_of "$2") at $(geometry "$2"), Ardour's window $(size_of "$3") at $(geometry "$3")"
  kill -0 "$ardour_pid" 2>/dev/null || fail "Ardour ended"
  echo "ardour-editor: $1 editor $4x$5, Ardour's window $(size_of "$3")"
}

# JACK1's client library can deadlock as a client starts: a client that asks
# for a thread-init callback before the library's message-buffer thread waits
# loses that thread's wake-up, and both wait for good. On a loaded machine
# Ardour then hangs before its engine runs (its first thread in
# jack_messagebuffer_thread_init), and it may again when started again.
# Then JACK (Ardour is no client in its graph yet: it ends at once) and
# Ardour go, and Ardour starts again on its own dummy engine: what is tested,
# the plug-in windows, is the same on either engine.
if ! wait_for 60 has_windows; then
  echo "ardour-editor: no plug-in windows after 60 s (JACK1's start-up deadlock?);" \
    "Ardour starts again on its dummy engine" >&2
  stop_entry "$jack_pid"
  stop_entry "g$ardour_pid"
  write_config DUMMY
  start_ardour
  wait_for 120 has_windows || fail "Ardour did not open both plug-in windows"
fi
for format in LV2 VST3; do
  top=$(plugin_window $format)
  wait_for 30 has_editor "$top" || fail "the $format editor did not open in Ardour"
  editor=$(editor_in "$top")
  # Ardour's bar above the editor: what its window has beyond the editor's size.
  read -r _ _ tw th < <(geometry "$top")
  bar_w=$((tw - 735)) bar_h=$((th - 450))
  editor_whole "$editor" "$top" || fail "the $format editor is cut at its opening"
  echo "ardour-editor: $format editor $editor in Ardour's window $top ($(size_of "$top"))"
  if [ $format = LV2 ]; then
    # A click on the free-edition notice hides it: the screenshot shows the controls.
    read -r ex ey _ < <(geometry "$editor")
    xdotool mousemove $((ex + 355)) $((ey + 200)) click 1
    sleep 0.6  # no double click with the corner's press
    sizes="1103x675 478x293 919x563 551x338 625x383 735x450"
  else
    sizes="1103x675 478x293 735x450"
  fi
  for size in $sizes; do
    resize_to $format "$editor" "$top" "${size%x*}" "${size#*x}"
    if [ $format = LV2 ] && [ "$size" = 919x563 ]; then
      sleep 1  # a few ticks at the new size
      mkdir -p "$(dirname "$out")"
      import -window "$top" "$out"
      echo "ardour-editor: screenshot $out"
    fi
  done
done
