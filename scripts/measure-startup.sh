#!/usr/bin/env bash
# Start-up time of the saver at 1920x1080 under Xvfb: from the process start to the window
# shown in the saver's background, and to the first frame of glyphs (that frame comes one
# frame period, 50 ms, after the field's set-up, by design); wall time, and the program's own
# CPU time up to each point. Two settings files in turn: the default one (black background)
# and one with a dark blue background, whose window must be filled (a black one is left as
# the fresh surface's zero bits are). Prints each run and the medians, and as a reference for
# how fast this X server answers, the wall time of one xdpyinfo run.
#
#   scripts/measure-startup.sh [build/veltra-tarnith] [runs]
set -euo pipefail
exe=$(realpath "${1:-build/veltra-tarnith}")
runs=${2:-7}
tmp=$(mktemp -d /tmp/veltra-startup-XXXXXX)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$tmp"' EXIT

cc -O2 -o "$tmp/probe" "$(dirname "$0")/startup_probe.c" -lxcb -lxcb-shm -lxcb-damage
mkdir -p "$tmp/prog" "$tmp/runtime"
chmod 700 "$tmp/runtime"
cp "$exe" "$tmp/prog/"
cp "$(dirname "$exe")/veltra-fonts.conf" "$tmp/prog/"
settings() {  # background R G B
  printf '%s\r\n' "0 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "$1 $2 $3" "1 1 1" "endMusic" "endPictures" \
    >"$tmp/prog/VeltraTarnith.dat"
}

# -noreset: an X server resets when its last client leaves (between two runs here), and the
# next start would then pay for the server's own fresh start (its keymap compiled again, its
# screen memory touched anew: some 100 ms here), which a desktop's server never does.
# A white root, so that a black window shows.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -wr -noreset -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 1 100); do [[ -s $tmp/display ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$tmp/display")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$tmp/runtime"
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
col() { cut -d' ' -f"$1" "$tmp/results" | median; }
for background in "0 0 0" "0 0 120"; do
  # shellcheck disable=SC2086 # three numbers
  settings $background
  echo "background $background"
  # One run first so that the program's files are in the page cache, as for any later start.
  # shellcheck disable=SC2086
  "$tmp/probe" $background "$tmp/prog/veltra-tarnith" /s >/dev/null || true
  echo "run  shown_ms  first_frame_ms  cpu_shown_ms  cpu_frame_ms  (screen read every ~poll_ms)"
  : >"$tmp/results"
  for i in $(seq 1 "$runs"); do
    # shellcheck disable=SC2086
    read -r shown frame cpu_shown cpu_frame poll < <("$tmp/probe" $background "$tmp/prog/veltra-tarnith" /s || true)
    printf '%3d  %8s  %14s  %12s  %12s  (%s)\n' "$i" "$shown" "$frame" "$cpu_shown" "$cpu_frame" "$poll"
    echo "$shown $frame $cpu_shown $cpu_frame" >>"$tmp/results"
  done
  echo "median wall: shown $(col 1) ms, first frame $(col 2) ms; CPU: shown $(col 3) ms, first frame $(col 4) ms ($background)"
done
start=$(date +%s%N)
xdpyinfo >/dev/null
echo "reference: xdpyinfo ran $((($(date +%s%N) - start) / 1000000)) ms"
