#!/usr/bin/env bash
# Checks what a Windows DLL (or .exe) shows the loader:
#
#   tools/check-windows-dll.sh FILE [--exports SYM,SYM,...] [--imports DLL,DLL,...]
#
# --exports: the export table holds exactly these names (none when the list
#            is empty), nothing exported by ordinal only.
# --imports: every imported DLL is one of these (letter case ignored).
# Prints what it found and exits non-zero on any difference. OBJDUMP names
# the objdump to use (default x86_64-w64-mingw32-objdump).
set -euo pipefail
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}

usage() { echo "usage: $0 FILE [--exports SYM,...] [--imports DLL,...]" >&2; exit 2; }
[ $# -ge 1 ] || usage
file=$1; shift
check_exports=0 check_imports=0 want_exports="" want_imports=""
while [ $# -gt 0 ]; do
  case $1 in
    --exports) [ $# -ge 2 ] || usage; check_exports=1; want_exports=$2; shift 2 ;;
    --imports) [ $# -ge 2 ] || usage; check_imports=1; want_imports=$2; shift 2 ;;
    *) usage ;;
  esac
done
[ -f "$file" ] || { echo "$0: no such file: $file" >&2; exit 1; }

dump=$("$objdump" -p "$file")
name=$(basename "$file")
status=0

# The export name table: lines "[   0] Name" after "[Ordinal/Name Pointer] Table"
# (objdump prints the hint in front of the name on newer binutils: "[ 0] +base[ 1] 0000 Name").
exports=$(printf '%s\n' "$dump" | awk '
  /^\[Ordinal\/Name Pointer\] Table/ { inTable = 1; next }
  inTable && /^[[:space:]]*\[/ { print $NF; next }
  inTable && NF == 0 { inTable = 0 }' | sort)
# Exports by ordinal only have no name: count the export address table's entries.
address_entries=$(printf '%s\n' "$dump" | awk '
  /^Export Address Table/ { inTable = 1; next }
  inTable && /^[[:space:]]*\[/ { n++; next }
  inTable && NF == 0 { inTable = 0 }
  END { print n + 0 }')
imports=$(printf '%s\n' "$dump" | awk '/^[[:space:]]*DLL Name:/ { print $3 }' | sort -u)

if [ "$check_exports" = 1 ]; then
  want=$(printf '%s\n' "${want_exports//,/$'\n'}" | sed '/^$/d' | sort)
  if [ "$exports" != "$want" ]; then
    echo "$name: exports differ from the expected list" >&2
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$exports") | sed -n 's/^< /  missing: /p; s/^> /  unexpected: /p' >&2 || true
    status=1
  fi
  named=$(printf '%s\n' "$exports" | sed '/^$/d' | wc -l)
  if [ "$address_entries" -gt "$named" ]; then
    echo "$name: $((address_entries - named)) export(s) without a name (by ordinal only)" >&2
    status=1
  fi
fi

if [ "$check_imports" = 1 ]; then
  allowed=$(printf '%s\n' "${want_imports//,/$'\n'}" | tr '[:upper:]' '[:lower:]')
  while IFS= read -r dll; do
    [ -n "$dll" ] || continue
    lower=$(printf '%s' "$dll" | tr '[:upper:]' '[:lower:]')
    if ! printf '%s\n' "$allowed" | grep -qxF "$lower"; then
      echo "$name: imports $dll, which a Windows machine may not have" >&2
      status=1
    fi
  done <<<"$imports"
fi

if [ "$status" = 0 ]; then
  echo "$name: exports [$(echo $exports)], imports [$(echo $imports)]"
fi
exit $status
