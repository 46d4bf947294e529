#!/usr/bin/env bash
# Cross-builds the Windows screen saver and the portable tests:
# build-windows/VeltraTarnith.scr (static, no DLLs beside it) and build-windows/tests/*.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DIR="${CCACHE_DIR:-/tmp/ccache}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [[ ! -f build-windows/build.ninja ]]; then
  cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" "${launcher[@]}" >/dev/null
fi
cmake --build build-windows -j"$(nproc)" "$@"
