#!/usr/bin/env bash
# The overview with nine terminals and 10^6 printers, beside the terminal
# screen, on the optimised build without sanitizers (build-bench/), on Xvfb
# with the real platform plugin.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTPVCONF_TESTS=OFF -DTPVCONF_BENCH=ON >/dev/null
cmake --build build-bench --target overview >/dev/null
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" build-bench/overview "${RUNS:-31}"
