# A private Xvfb with a JACK server of its own on the dummy driver, for the
# scripts that drive a real host in it (sourced, not run); jalv.gtk3 with the
# plug-in is the usual host. The sourcing script defines fail MESSAGE (prints
# and exits), then calls
#   jalv_session_start NAME BUILD_DIR   bundle, uri, work, DISPLAY; servers up
#   jalv_session_run [JALV_ARGS...]     jalv.gtk3 with the plug-in; jalv_pid
# or, for another host, session_servers_start JACK_NAME [SCREEN] (DISPLAY,
# jack_name, jack_pid; session_jack_start JACK_NAME starts another JACK
# server) and session_start_group COMMAND... (a program that starts programs
# of its own; group_pid). Everything started is stopped, last
# first, when the script exits. Touches no running X or JACK server.
#
# A JACK1 server must end by itself: one killed stays in JACK1's registry of
# servers, which holds eight for the whole machine, and when it is full no
# server starts. It ends at once when asked while its clients live, but waits
# out its client timeout (a minute here) for a client that died.

work=$(mktemp -d)
# A process id, or g and the id of a process group (stopped whole, with TERM
# and more patience: a host that starts helpers and saves on the way out).
pids=()
stop_entry() {  # ENTRY [TENTHS of a second of patience]
  local target=$1 signal=INT tenths=${2:-50}
  if [[ $1 == g* ]]; then target=-${1#g} signal=TERM tenths=${2:-200}; fi
  kill -"$signal" -- "$target" 2>/dev/null || return 0
  for _ in $(seq "$tenths"); do kill -0 -- "$target" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 -- "$target" 2>/dev/null || true
}
jalv_session_cleanup() {
  # Last started, first stopped, each waited for: JACK must outlive its client.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do stop_entry "${pids[i]}"; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap jalv_session_cleanup EXIT

# For the sourcing script's fail: prints NAME and the message, then the end of
# each log of the session, and exits 1.
fail_with_logs() {  # NAME MESSAGE...
  local name=$1; shift
  echo "$name: $*" >&2
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 25 "$log" >&2; }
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

session_servers_start() {  # JACK_NAME [SCREEN]
  # Xvfb picks a free display and writes its number once it accepts clients.
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${2:-1600x1000}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  wait_for 20 grep -q '[0-9]' "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(tr -d '\n' <"$work/display")"
  session_jack_start "$1"
}

session_jack_start() {  # JACK_NAME
  jack_name=$1
  # The long client timeout keeps JACK1 from dropping a client while the
  # editor starts. The server name is also its metadata folder's.
  JACK_DEFAULT_SERVER="$jack_name" jackd -n "$jack_name" -r -t 60000 -d dummy -r 48000 -p 512 >>"$work/jackd.log" 2>&1 &
  jack_pid=$!
  pids+=($!)
  wait_for 20 test -S "/dev/shm/jack-$(id -u)/$jack_name/jack_0" || sleep 2
}

session_start_group() {  # COMMAND...: in a process group of its own
  setsid "$@" &
  group_pid=$!
  pids+=("g$group_pid")
}

jalv_session_start() {  # NAME BUILD_DIR
  local name=$1 build_dir=$2
  bundle=$(cd "$build_dir" && pwd)/orlan-vael-free.lv2
  [ -f "$bundle/manifest.ttl" ] ||
    fail "no bundle at $bundle; build first (ninja -C $build_dir orlan-vael-free-lv2-bundle)"
  # The plug-in URI: the manifest's vendor prefix and "stereo".
  local prefix
  prefix=$(sed -n 's/^@prefix vendor: <\(.*\)>.*/\1/p' "$bundle/manifest.ttl")
  uri="${prefix}stereo"

  # A host folder that holds only this bundle.
  mkdir -p "$work/lv2"
  ln -s "$bundle" "$work/lv2/orlan-vael-free.lv2"

  session_servers_start "ovf-$name-$$"
}

jalv_session_run() {  # JALV_ARGS...
  JACK_DEFAULT_SERVER="$jack_name" JACK_NO_START_SERVER=1 LV2_PATH="$work/lv2" \
    jalv.gtk3 "$@" "$uri" >"$work/jalv.log" 2>&1 &
  pids+=($!)
  jalv_pid=$!
}
