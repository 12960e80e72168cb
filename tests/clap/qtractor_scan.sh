#!/usr/bin/env bash
# A real CLAP host's scanner: Debian's Qtractor lists the plug-in the way it
# does when it searches its plug-in paths. Fed "CLAP:<path>" on its standard
# input, qtractor_plugin_scan loads the library through clap_entry, creates
# the plug-in and answers one line per plug-in:
#   CLAP|<name>|<audio in>:<audio out>|<midi in>:<midi out>|<controls in>:<out>|<flags>|<path>|<index>|<id>
# Exit 77 (skipped) when the scanner is not installed.
set -euo pipefail
library=$1
scanner=$(dpkg -L qtractor 2>/dev/null | grep '/qtractor_plugin_scan$' | head -n 1 || true)
if [ -z "$scanner" ] || [ ! -x "$scanner" ]; then
  echo "qtractor_plugin_scan is not installed (Debian: qtractor)"
  exit 77
fi
# A home of its own: the scanner's Qt settings stay out of the user's.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
answer=$(echo "CLAP:$library" | HOME=$home XDG_CONFIG_HOME=$home QT_QPA_PLATFORM=offscreen timeout 60 "$scanner")
echo "$answer"
lines=$(printf '%s\n' "$answer" | grep -c '^CLAP|' || true)
if [ "$lines" -ne 1 ]; then
  echo "expected one line for the plug-in, got $lines"
  exit 1
fi
IFS='|' read -r kind name audio midi controls flags path _ <<<"$answer"
fail=0
check() {  # what expected actual
  if [ "$2" != "$3" ]; then
    echo "$1: expected '$2', got '$3'"
    fail=1
  fi
}
check "format" "CLAP" "$kind"
check "name" "Orlan-Vael-Free" "$name"
check "audio inputs:outputs" "2:2" "$audio"
check "MIDI inputs:outputs" "0:0" "$midi"
check "parameters" "9:0" "$controls"
check "path" "$library" "$path"
case ",$flags," in *,GUI,*) ;; *) echo "flags: no GUI in '$flags'"; fail=1 ;; esac
exit $fail
