# The plug-in in jalv.gtk3 on a private Xvfb with a JACK server of its own on
# the dummy driver, for the scripts that drive it (sourced, not run). The
# sourcing script defines fail MESSAGE (prints and exits), then calls
#   jalv_session_start NAME BUILD_DIR   bundle, uri, work, DISPLAY; servers up
#   jalv_session_run [JALV_ARGS...]     jalv.gtk3 with the plug-in; jalv_pid
# Everything started is stopped, last first, when the script exits. Touches
# no running X or JACK server.

work=$(mktemp -d)
pids=()
jalv_session_cleanup() {
  # Last started, first stopped, each waited for: JACK must outlive its client.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -INT "${pids[i]}" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "${pids[i]}" 2>/dev/null || break; sleep 0.1; done
    kill -9 "${pids[i]}" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap jalv_session_cleanup EXIT

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1; shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.2
  done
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

  # Xvfb picks a free display and writes its number once it accepts clients.
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  wait_for 20 grep -q '[0-9]' "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(tr -d '\n' <"$work/display")"

  # A JACK server of our own; the long client timeout keeps JACK1 from dropping
  # jalv while the editor starts. The server name is also its metadata folder's.
  jack_name="ovf-$name-$$"
  JACK_DEFAULT_SERVER="$jack_name" jackd -n "$jack_name" -r -t 60000 -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
  pids+=($!)
  wait_for 20 test -S "/dev/shm/jack-$(id -u)/$jack_name/jack_0" || sleep 2
}

jalv_session_run() {  # JALV_ARGS...
  JACK_DEFAULT_SERVER="$jack_name" JACK_NO_START_SERVER=1 LV2_PATH="$work/lv2" \
    jalv.gtk3 "$@" "$uri" >"$work/jalv.log" 2>&1 &
  pids+=($!)
  jalv_pid=$!
}
