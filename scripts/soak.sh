#!/usr/bin/env bash
# Runs the soak of the main window under Wine:
#
#   bash scripts/soak.sh [--rounds N] [--cpu N|all]
#
# Ventrix.exe runs on a private Xvfb display in a Wine prefix of its own
# (build/win64/soak-prefix, made fresh each run), and soak_wine drives it from another process
# for N rounds (default 1000) of install, disable, enable, delete, undo and delete of one entry,
# after five warm-up rounds. It prints the time, and the program's kernel handles, GDI objects
# and USER objects before and after (every 100 rounds on stderr), and fails when a count ends
# more than its margin from where it began or the shell key is not as before. A round takes
# about a quarter of a second here: 1,000 rounds take some five minutes, so this is part of neither the
# test command nor the benchmarks. The Wine session is bound to one CPU (CPU 1 unless --cpu
# names another; --cpu all lets it use every CPU), out of the way of a benchmark on CPU 0.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=1000
cpu=1
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift 2 ;;
    --cpu) cpu=$2; shift 2 ;;
    *) echo "usage: soak.sh [--rounds N] [--cpu N|all]" >&2; exit 2 ;;
  esac
done
cmake --preset win64 -DBUILD_TESTING=ON >/dev/null
cmake --build --preset win64 -j"$(nproc)" --target soak_wine >/dev/null
build=$PWD/build/win64
prefix=$build/soak-prefix
scripts/wine.sh new-prefix "$prefix"
pin=()
if [ "$cpu" != all ]; then
  pin=(taskset -c "$cpu")
fi
start=$(date +%s)
status=0
"${pin[@]}" scripts/wine.sh run-x "$prefix" "$build/tests/soak_wine.exe" "$build/Ventrix.exe" \
  "$build/tests/zh_tool.exe" "$build/tests/object_probe.dll" "$rounds" || status=$?
echo "soak.sh: $(( $(date +%s) - start )) s in all, exit $status"
exit "$status"
