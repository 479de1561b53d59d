#!/usr/bin/env bash
# Trying the devices from the panels, click to report, on the optimised
# build without sanitizers (build-bench/), on Xvfb with the real platform
# plugin: a test ticket to a TCP printer on loopback, a weight from a
# pseudo-terminal scale at 9600 bauds. RUNS clicks of each (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTPVCONF_TESTS=OFF -DTPVCONF_BENCH=ON >/dev/null
cmake --build build-bench --target devices >/dev/null
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" build-bench/devices "${RUNS:-30}"
