#!/usr/bin/env bash
# Start-up figures, side by side in one run, on an optimised build without
# sanitizers (build-bench/):
#   floor    an empty Qt window of the same build, shown and closed
#   check    tpvconf --check on an up-to-date installation
#   import   the first start with a 100,000-line printer file (tpvconf --check
#            on a new installation: creates the tables and imports the file)
#   window   tpvconf from start to its window shown, on the demo installation,
#            SQL Server discovery on loopback with nobody answering
# Each figure is the median of RUNS runs (default 15), in milliseconds.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-15}

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTPVCONF_TESTS=OFF -DTPVCONF_BENCH=ON >/dev/null
cmake --build build-bench >/dev/null
bin=$PWD/build-bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# Milliseconds taken by a command, median of $runs runs; $prepare runs
# before each timed run and is not timed.
median_ms() {
  local prepare=$1; shift
  local times=()
  for _ in $(seq "$runs"); do
    eval "$prepare"
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {m=a[int((NR+1)/2)]; printf "%.1f", m/1000}'
}

# An up-to-date installation.
"$bin/tpvconf" --drive-root "$work/current" --init --demo >/dev/null
"$bin/tpvconf" --drive-root "$work/current" --check >/dev/null

# A new installation whose printer file has 100,000 lines.
"$bin/tpvconf" --drive-root "$work/template" --init --demo >/dev/null
awk 'BEGIN { for (i = 1; i <= 100000; i++) printf "%d|Impresora de tickets modelo %d*%d\r\n", i, i, i % 3 }' \
  >"$work/template/c/quorvane/tpv/p.inf"
fresh='rm -rf "$work/fresh"; cp -r "$work/template" "$work/fresh"'

floor=$(median_ms : "$bin/empty_window" 2>/dev/null)
check=$(median_ms : "$bin/tpvconf" --drive-root "$work/current" --check)
import=$(median_ms "$fresh" "$bin/tpvconf" --drive-root "$work/fresh" --check)
window=$(TPVCONF_BENCH_QUIT_WHEN_SHOWN=1 median_ms : "$bin/tpvconf" --drive-root "$work/current" --browse 127.0.0.1 2>/dev/null)
rows=$(sqlite3 "$work/fresh/c/quorvane/tpv/QRVNSYS.MDB" 'SELECT count(*) FROM printer' 2>/dev/null || echo '?')

printf '%-52s %10s\n' "figure (median of $runs runs)" "ms"
printf '%-52s %10s\n' "floor: empty Qt window, shown and closed" "$floor"
printf '%-52s %10s   target < 50\n' "tpvconf --check, up-to-date installation" "$check"
printf '%-52s %10s   target < 1000\n' "first start, 100,000-line p.inf ($rows rows)" "$import"
printf '%-52s %10s   target < floor + 700\n' "start-up to window shown, discovery on loopback" "$window"
