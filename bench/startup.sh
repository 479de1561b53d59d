#!/usr/bin/env bash
# Start-up, check, import and trace figures, each measured side by side with
# its reference run by run (A B A B ...), on the optimised build without
# sanitizers (build-bench/), on Xvfb with the real platform plugin. Prints
# the medians of RUNS pairs (default 11), the median of the per-pair ratios
# and the peak memory of each.
#
#   window   tpvconf from start to its window shown (window_shown: the program
#            ended once its window is on view), discovery on loopback with
#            nobody answering   vs   an empty Qt window of the same build
#   check    tpvconf --check on a 10^6-printer / 10^4-terminal installation
#            vs   on the demo installation
#   check-no1  the same without printer 1 (the start-up probe asks for it)
#            vs   on the demo installation
#   lookup   one printer looked up as the screens do (data::findPrinter) at
#            10^6 printers   vs   in the demo's 36 (bench/printer_lookup.cpp)
#   import   the first start with a p.inf of 10^5 and of 10^6 lines
#            vs   the sqlite3 shell's .import of the same file, then the
#            same index on the code that the first start builds
#   trace    that import of 10^6 lines with --trace   vs   without
#
# FIGURES="window check check-no1 lookup import trace" (the default) chooses
# which to run.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-11}
figures=" ${FIGURES:-window check check-no1 lookup import trace} "
wanted() { [[ $figures == *" $1 "* ]]; }

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTPVCONF_TESTS=OFF -DTPVCONF_BENCH=ON >/dev/null
cmake --build build-bench --target tpvconf window_shown empty_window printer_lookup >/dev/null
bin=$PWD/build-bench
work=$(mktemp -d)

# A display of our own, with the real platform plugin.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$work/runtime"
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

# One run: prints "<milliseconds> <peak KiB>"; $prepare runs first, untimed.
measure() {
  local prepare=$1; shift
  eval "$prepare"
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 )) $(cat "$work/peak")"
}

median() { sort -n | awk -v f="${1:-%.1f}" '{a[NR]=$1} END {m=a[int((NR+1)/2)]; printf f, m}'; }

# A and B alternate; prints: A ms, B ms, median ratio A/B, A peak MiB, B peak MiB.
paired() {
  local prepareA=$1 commandA=$2 prepareB=$3 commandB=$4
  : >"$work/a"; : >"$work/b"; : >"$work/r"
  for _ in $(seq "$runs"); do
    read -r ta ma < <(measure "$prepareA" bash -c "$commandA")
    read -r tb mb < <(measure "$prepareB" bash -c "$commandB")
    echo "$ta $ma" >>"$work/a"
    echo "$tb $mb" >>"$work/b"
    awk -v a="$ta" -v b="$tb" 'BEGIN { printf "%.3f\n", a / b }' >>"$work/r"
  done
  printf '%s %s %s %s %s\n' \
    "$(awk '{print $1/1000}' "$work/a" | median)" "$(awk '{print $1/1000}' "$work/b" | median)" \
    "$(median %.2f <"$work/r")" \
    "$(awk '{print $2/1024}' "$work/a" | median)" "$(awk '{print $2/1024}' "$work/b" | median)"
}

printer_file() { # lines, file
  awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) printf "%d|Impresora de tickets modelo %d*%d\r\n", i, i, i % 3 }' >"$2"
}

# The demo installation, up to date.
"$bin/tpvconf" --drive-root "$work/demo" --init --demo >/dev/null
"$bin/tpvconf" --drive-root "$work/demo" --check >/dev/null
export TPVCONF_DRIVE_ROOT=$work/demo

# An installation with 10^6 printers and 10^4 terminal rows, up to date;
# and the same without printer 1.
if wanted check || wanted check-no1 || wanted lookup; then
  "$bin/tpvconf" --drive-root "$work/big" --init --demo >/dev/null
  printer_file 1000000 "$work/big/c/quorvane/tpv/p.inf"
  "$bin/tpvconf" --drive-root "$work/big" --check >/dev/null
  sqlite3 "$work/big/c/quorvane/tpv/QRVNSYS.MDB" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
    INSERT INTO pconfig (pconfTpv, pconfCod, pconfPuerto, pconfCajon, pconfidioma, idperfil) SELECT '1', i, 'COM1', '0', '0', 0 FROM n;"
fi
if wanted check-no1; then
  cp -r "$work/big" "$work/no1"
  sqlite3 "$work/no1/c/quorvane/tpv/QRVNSYS.MDB" "DELETE FROM printer WHERE prnCod = 1"
fi

# New installations whose printer file has 10^5 and 10^6 lines.
if wanted import || wanted trace; then
  for lines in 100000 1000000; do
    "$bin/tpvconf" --drive-root "$work/new$lines" --init --demo >/dev/null
    printer_file "$lines" "$work/new$lines/c/quorvane/tpv/p.inf"
  done
fi
fresh() { echo "rm -rf '$work/fresh' && cp -r '$work/new$1' '$work/fresh'"; }
shell_import() { # lines
  echo "rm -f '$work/shell.db' && sqlite3 '$work/shell.db' 'CREATE TABLE printer (prnCod INT, rest TEXT)'"
}
shell_command() { # lines
  echo "sqlite3 '$work/shell.db' '.separator |' '.import $work/new$1/c/quorvane/tpv/p.inf printer'" \
    "'CREATE INDEX printer_prnCod ON printer (prnCod)'"
}

printf '%-44s %9s %9s %7s %9s %9s\n' "figure (medians of $runs pairs)" "A ms" "B ms" "A/B" "A MiB" "B MiB"
# A row: its label, the five figures, the target in words and as a test of
# a, b (ms), r (ratio) and m (A's MiB).
row() {
  local verdict
  verdict=$(echo "$2" | awk "{ a = \$1; b = \$2; r = \$3; m = \$4; print (($4) ? \"met\" : \"NOT MET\") }")
  printf '%-44s %9s %9s %7s %9s %9s   %s: %s\n' "$1" $2 "$3" "$verdict"
}

silent=127.0.0.1:$(( 20000 + RANDOM % 20000 ))
if wanted window; then
  row "window shown (A) vs empty window (B)" \
    "$(paired : "'$bin/window_shown' --browse $silent" : "'$bin/empty_window'")" \
    "target A <= 500 + 1.5 x B" "a <= 500 + 1.5 * b"
fi
if wanted check; then
  row "--check 10^6 printers (A) vs demo (B)" \
    "$(paired : "'$bin/tpvconf' --drive-root '$work/big' --check" : "'$bin/tpvconf' --drive-root '$work/demo' --check")" \
    "target A/B <= 1.2" "r <= 1.2"
fi
if wanted check-no1; then
  row "--check 10^6 printers, no 1 (A) vs demo (B)" \
    "$(paired : "'$bin/tpvconf' --drive-root '$work/no1' --check" : "'$bin/tpvconf' --drive-root '$work/demo' --check")" \
    "target A/B <= 1.2" "r <= 1.2"
fi
if wanted lookup; then
  # Median of 101 lookups each, alternating, in one process; no memory figure.
  row "one printer of 10^6 (A) vs of the demo (B)" \
    "$("$bin/printer_lookup" "$work/big" 999999 "$work/demo" 36 101)" \
    "target A/B <= 1.5" "r <= 1.5"
fi
if wanted import; then
  row "import 10^5 lines (A) vs .import+index (B)" \
    "$(paired "$(fresh 100000)" "'$bin/tpvconf' --drive-root '$work/fresh' --check" \
      "$(shell_import)" "$(shell_command 100000)")" \
    "no target (10^5), A < 40 MiB" "m < 40"
  row "import 10^6 lines (A) vs .import+index (B)" \
    "$(paired "$(fresh 1000000)" "'$bin/tpvconf' --drive-root '$work/fresh' --check" \
      "$(shell_import)" "$(shell_command 1000000)")" \
    "target A/B <= 1.2, A < 40 MiB" "r <= 1.2 && m < 40"
fi
if wanted trace; then
  row "import 10^6 with --trace (A) vs without (B)" \
    "$(paired "$(fresh 1000000); rm -f '$work/trace.log'" "'$bin/tpvconf' --drive-root '$work/fresh' --check --trace '$work/trace.log'" \
      "$(fresh 1000000)" "'$bin/tpvconf' --drive-root '$work/fresh' --check")" \
    "target A/B <= 1.5" "r <= 1.5"
fi
