#!/usr/bin/env bash
# Fails when a Windows executable imports a DLL that is not one of the system's KnownDLLs, or
# imports GetWindowsDirectoryA, or lacks one of the PE flags DYNAMIC_BASE, NX_COMPAT and
# TERMINAL_SERVER_AWARE (and HIGH_ENTROPY_VA for a 64-bit exe). The program runs elevated from
# folders others can write: a DLL that is not a KnownDLL is looked for beside the exe first.
#   check-pe.sh OBJDUMP EXE...
set -euo pipefail
objdump=$1
shift

# The KnownDLLs the program may import; every other DLL is loaded by its full path from the
# system folder when it is needed.
allowed="advapi32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll
shell32.dll shlwapi.dll user32.dll"

status=0
for exe in "$@"; do
  headers=$("$objdump" -p "$exe")
  name=$(basename "$exe")
  imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
  echo "$name imports:" $imports
  for dll in $imports; do
    if ! tr ' ' '\n' <<<"$allowed" | grep -qxF -- "$dll"; then
      echo "$name: imports $dll, which is not a KnownDLL" >&2
      status=1
    fi
  done
  # A program not aware of terminal servers gets a per-user folder from this call.
  if grep -qE '^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+GetWindowsDirectoryA$' \
      <<<"$headers"; then
    echo "$name: imports GetWindowsDirectoryA" >&2
    status=1
  fi
  # objdump spells TERMINAL_SERVER_AWARE as TERMINAL_SERVICE_AWARE.
  flags="DYNAMIC_BASE NX_COMPAT TERMINAL_SERVICE_AWARE"
  if grep -q 'PE32+' <<<"$headers"; then
    flags="$flags HIGH_ENTROPY_VA"
  fi
  characteristics=$(sed -n '/^DllCharacteristics/,/^[A-Z]/p' <<<"$headers")
  echo "$name flags:" $(grep -oE '^[[:space:]]+[A-Z_]+$' <<<"$characteristics")
  for flag in $flags; do
    if ! grep -qE "^[[:space:]]+$flag\$" <<<"$characteristics"; then
      echo "$name: the flag $flag is missing" >&2
      status=1
    fi
  done
done
exit "$status"
