#!/usr/bin/env bash
# The compatible-printers window with 10,000 printers, on the optimised
# build without sanitizers (build-bench/), on Xvfb with the real platform
# plugin: F1 to the filled grid and a heading click, each beside its floor.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTPVCONF_TESTS=OFF -DTPVCONF_BENCH=ON >/dev/null
cmake --build build-bench --target help_window >/dev/null
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" build-bench/help_window "${RUNS:-15}"
