#!/usr/bin/env bash
# Builds the program and the Debian package: build/veltra-tarnith_1.23_amd64.deb (the build's
# needs first: scripts/install-deps.sh). Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ! -f build/build.ninja ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
# Only what the package holds; tests and benchmarks are not needed for it.
cmake --build build --target veltra-tarnith compressed_docs >&2
cd build
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
ls -1 "$PWD"/veltra-tarnith_*.deb
