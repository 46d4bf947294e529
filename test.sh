#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, scenario, dialog,
# end to end under a virtual X server, short fuzz runs). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
(cd build && ctest --output-on-failure --timeout 600 -j2 "$@")
# Short bounded fuzz runs of every fuzz target, in a clang build of their own.
scripts/fuzz.sh
