#!/usr/bin/env bash
# Builds every libFuzzer target of tests/fuzz (<name>_fuzz.cpp) with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer in build-fuzz/, then runs each for a bounded time, starting
# from its seed corpus tests/fuzz/<name>_corpus/ and dictionary tests/fuzz/<name>.dict when
# present. Fails on the first crash, leak, sanitizer report or invariant broken.
#
#   scripts/fuzz.sh [seconds per target]     (default 20; also FUZZ_SECONDS)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${FUZZ_SECONDS:-20}}
build=build-fuzz

if [[ ! -f $build/build.ninja ]]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELTRA_FUZZ=ON >/dev/null
fi
cmake --build "$build"

passed=0
failed=0
shopt -s nullglob
for source in tests/fuzz/*_fuzz.cpp; do
  target=$(basename "$source" .cpp)
  name=${target%_fuzz}
  binary=$build/fuzz/$target
  # New inputs go to a scratch corpus in the build tree; the seeds in the source stay as they are.
  corpus=$build/corpus/$name
  artifacts=$build/artifacts/$name
  mkdir -p "$corpus" "$artifacts"
  seeds=()
  [[ -d tests/fuzz/${name}_corpus ]] && seeds+=("tests/fuzz/${name}_corpus")
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$artifacts/")
  [[ -f tests/fuzz/$name.dict ]] && options+=(-dict="tests/fuzz/$name.dict")
  log=$build/$name.log
  if "$binary" "${options[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    echo "fuzz $name: ok, $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs in ${seconds}s"
    passed=$((passed + 1))
  else
    echo "fuzz $name: FAILED (log $log, inputs in $artifacts/)" >&2
    tail -n 40 "$log" >&2
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
