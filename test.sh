#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, scenario, dialog,
# end to end under a virtual X server, short fuzz runs). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
# Unit, scenario and dialog tests side by side; then the end-to-end scripts one at a time,
# so that their timing (pointer moves, a daemon's commands) never competes with a build-up
# of other tests on the machine.
(cd build && ctest --output-on-failure --timeout 600 -j2 -LE e2e "$@")
(cd build && ctest --output-on-failure --timeout 600 -L e2e "$@")
# The Windows .scr, cross-built: its portable tests and end-to-end scripts under wine.
scripts/test-windows.sh
# Short bounded fuzz runs of every fuzz target, in a clang build of their own.
scripts/fuzz.sh
