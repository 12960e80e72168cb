#!/usr/bin/env bash
# Cross-builds the Windows plug-ins with their Windows test programs and runs
# the programs under Wine, with Xvfb for the display:
#
#   tools/wine-test.sh [OUTDIR [LINUX_BUILD]]     (default OUTDIR: build-windows)
#
# Installs Wine and Xvfb with apt-get (through sudo when not root) when they
# are missing, builds with tools/build-windows.sh and -DOVF_WINE_TESTS=ON,
# runs the reference run through the Linux plug-ins (windows-reference, from
# LINUX_BUILD, a Linux build folder of this tree with its tests; without it
# one is made in OUTDIR/linux after tools/install-deps.sh), then runs every
# program in OUTDIR/wine-tests in a Wine prefix of its own (a fresh temporary
# folder, removed afterwards) on an Xvfb of its own. Exits non-zero when any
# program fails. With OVF_WINE_SCREENSHOT=FILE.png the host program's editor
# window is also saved there (docs/wine-editor.png is made so).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-windows}")
linux=${2:-}
jobs=${OVF_JOBS:-$(nproc)}

packages=(
  # Wine (64-bit) and a display for its windows
  wine
  wine64
  xvfb
  xauth
  # GoogleTest's source, built for Windows
  googletest
  # the screenshot (import)
  imagemagick
)
tools/install-missing.sh "${packages[@]}"

OVF_WINDOWS_CMAKE_ARGS="-DOVF_WINE_TESTS=ON ${OVF_WINDOWS_CMAKE_ARGS:-}" tools/build-windows.sh "$out"

echo "== the reference run through the Linux plug-ins =="
if [ -z "$linux" ]; then
  tools/install-deps.sh
  linux="$out/linux"
  cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVF_BUILD_BENCH=OFF >/dev/null
fi
ninja -C "$linux" -j "$jobs" windows-reference

programs=("$out"/wine-tests/*.exe)
[ -e "${programs[0]}" ] || { echo "wine-test: no test programs in $out/wine-tests" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/ovf-wine.XXXXXX")
export WINEPREFIX="$scratch/prefix"
export WINEDEBUG=-all
# No .NET or HTML engine: nothing to install into the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  # Only this prefix's server and programs.
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/reference"
"$linux/windows-reference" "$scratch/reference"
export OVF_WINDOWS_REFERENCE="$scratch/reference"
if [ -n "${OVF_WINE_SCREENSHOT:-}" ]; then
  export OVF_SCREENSHOT="$scratch/screenshot" OVF_SCREENSHOT_PNG
  OVF_SCREENSHOT_PNG=$(realpath -m "$OVF_WINE_SCREENSHOT")
fi

# Runs inside xvfb-run: makes the prefix, then each program in turn.
cat >"$scratch/run.sh" <<'EOF'
#!/usr/bin/env bash
set -uo pipefail
# Xvfb has no window manager: Wine's windows are to be left unmanaged, or
# every top-level window waits for one when it is hidden or destroyed.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
# The screenshot: the program names the window's area in $OVF_SCREENSHOT.ready
# and waits for $OVF_SCREENSHOT, which is written once the picture is taken.
if [ -n "${OVF_SCREENSHOT:-}" ]; then
  (
    for _ in $(seq 1200); do [ -f "$OVF_SCREENSHOT.ready" ] && break; sleep 0.1; done
    if [ -f "$OVF_SCREENSHOT.ready" ]; then
      import -window root -crop "$(cat "$OVF_SCREENSHOT.ready")" +repage "$OVF_SCREENSHOT_PNG" &&
        echo "screenshot: $OVF_SCREENSHOT_PNG"
      touch "$OVF_SCREENSHOT"
    fi
  ) &
  watcher=$!
fi
failed=0
for program in "$@"; do
  echo "== wine $(basename "$program") =="
  (cd "$(dirname "$program")" && wine "$program" --gtest_color=no) || { echo "FAILED: $program" >&2; failed=1; }
done
if [ -n "${watcher:-}" ]; then kill "$watcher" 2>/dev/null; fi
exit $failed
EOF
chmod +x "$scratch/run.sh"
status=0
xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$scratch/run.sh" "${programs[@]}" || status=$?
if [ $status -ne 0 ]; then echo "wine-test: failures (see above)" >&2; fi
exit $status
