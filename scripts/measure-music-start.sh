#!/usr/bin/env bash
# Time to the saver's first frame at 1920x1080 under Xvfb when its music list starts with
# 300 files that are not audio, then one real track: from the process start to the window
# shown and to the first frame of glyphs (scripts/startup_probe.c). Runs each given
# executable in turn, round after round, and prints each run, the medians and, for two
# executables, the ratio of their medians (the first is the reference).
#
#   scripts/measure-music-start.sh REFERENCE_EXE [OTHER_EXE] [rounds] [bad_tracks]
set -euo pipefail
exes=("$(realpath "$1")")
shift
if [[ $# -gt 0 && -x $1 ]]; then
  exes+=("$(realpath "$1")")
  shift
fi
rounds=${1:-5}
bad=${2:-300}
tmp=$(mktemp -d /tmp/veltra-music-start-XXXXXX)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$tmp"' EXIT

cc -O2 -o "$tmp/probe" "$(dirname "$0")/startup_probe.c" -lxcb
mkdir -p "$tmp/music" "$tmp/runtime"
chmod 700 "$tmp/runtime"
lines=()
for i in $(seq 1 "$bad"); do
  head -c 3000 /dev/urandom >"$tmp/music/bad$i.mp3"
  lines+=("$tmp/music/bad$i.mp3")
done
sox -n -r 22050 -c 1 "$tmp/music/good.ogg" synth 600 sine 440 vol 0.02
lines+=("$tmp/music/good.ogg")
for k in "${!exes[@]}"; do
  mkdir -p "$tmp/prog$k"
  cp "${exes[$k]}" "$tmp/prog$k/veltra-tarnith"
  cp "$(dirname "${exes[$k]}")/veltra-fonts.conf" "$tmp/prog$k/"
done

Xvfb -displayfd 3 -screen 0 1920x1080x24 -br -nolisten tcp -noreset 3>"$tmp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 1 100); do [[ -s $tmp/display ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$tmp/display")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$tmp/runtime"
# A binary that opens each track while the window waits takes long here: wait up to 3 min.
export STARTUP_PROBE_LIMIT_MS=${STARTUP_PROBE_LIMIT_MS:-180000}
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

run() {  # run K -> "shown frame cpu_shown cpu_frame poll"
  printf '%s\r\n' "0 0 1" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 120" "1 1 1" "${lines[@]}" \
    "endMusic" "endPictures" >"$tmp/prog$1/VeltraTarnith.dat"
  "$tmp/probe" 0 0 120 "$tmp/prog$1/veltra-tarnith" /s 2>/dev/null || true
}
for k in "${!exes[@]}"; do run "$k" >/dev/null; done  # files into the page cache
echo "$bad files that are not audio before the first track"
echo "round  exe  shown_ms  first_frame_ms  cpu_shown_ms  cpu_frame_ms"
for r in $(seq 1 "$rounds"); do
  for k in "${!exes[@]}"; do
    read -r shown frame cpu_shown cpu_frame _ < <(run "$k")
    printf '%5d  %3d  %8s  %14s  %12s  %12s\n' "$r" "$k" "$shown" "$frame" "$cpu_shown" "$cpu_frame"
    echo "$frame" >>"$tmp/frame$k"
  done
done
median() { sort -n "$1" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for k in "${!exes[@]}"; do
  echo "exe $k (${exes[$k]}): median first frame $(median "$tmp/frame$k") ms"
done
if [[ ${#exes[@]} -eq 2 ]]; then
  awk -v a="$(median "$tmp/frame0")" -v b="$(median "$tmp/frame1")" \
    'BEGIN { printf "ratio exe 1 / exe 0: %.3f\n", b / a }'
fi
