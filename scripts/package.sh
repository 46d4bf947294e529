#!/usr/bin/env bash
# Builds the release tree and the Debian package: build/veltra-tarnith_1.23_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >&2
cd build
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
ls -1 "$PWD"/veltra-tarnith_*.deb
