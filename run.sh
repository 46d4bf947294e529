#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program with the given argument
# (/s: the screen saver; none or /c: the settings dialog).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh >&2
exec build/veltra-tarnith "$@"
