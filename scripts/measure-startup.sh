#!/usr/bin/env bash
# Start-up time of the saver at 1920x1080 under Xvfb: from the process start to the window
# shown in the saver's background, and to the first frame of glyphs (that frame comes one
# frame period, 50 ms, after the field's set-up, by design); wall time, and the program's own
# CPU time up to each point. Two settings files in turn: the default one (black background)
# and one with a dark blue background, whose window must be filled (a black one is left as
# the fresh surface's zero bits are). Prints each run and the medians, and as a reference for
# how fast this X server answers, the wall time of one xdpyinfo run. Given a glyph set, each
# run starts the saver with the classic set and with that one (--glyphs), taking turns which
# goes first, and prints both sets' medians and their ratio.
#
#   scripts/measure-startup.sh [build/veltra-tarnith] [runs] [glyph set]
set -euo pipefail
exe=$(realpath "${1:-build/veltra-tarnith}")
runs=${2:-7}
glyphs=${3:-}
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
col() { cut -d' ' -f"$1" "$tmp/results${2:-}" | median; }
# One start: its figures printed and kept in results (and results.SET with a set).
one_run() {  # run-number [set]
  local set_args=() shown frame cpu_shown cpu_frame poll
  [[ -n ${2:-} ]] && set_args=(--glyphs "$2")
  # shellcheck disable=SC2086
  read -r shown frame cpu_shown cpu_frame poll < <("$tmp/probe" $background "$tmp/prog/veltra-tarnith" /s "${set_args[@]}" || true)
  printf '%3d  %8s  %14s  %12s  %12s  (%s)%s\n' "$1" "$shown" "$frame" "$cpu_shown" "$cpu_frame" "$poll" "${2:+  $2}"
  echo "$shown $frame $cpu_shown $cpu_frame" >>"$tmp/results${2:+.$2}"
}
for background in "0 0 0" "0 0 120"; do
  # shellcheck disable=SC2086 # three numbers
  settings $background
  echo "background $background"
  # One run first so that the program's files are in the page cache, as for any later start.
  # shellcheck disable=SC2086
  "$tmp/probe" $background "$tmp/prog/veltra-tarnith" /s >/dev/null || true
  echo "run  shown_ms  first_frame_ms  cpu_shown_ms  cpu_frame_ms  (screen read every ~poll_ms)"
  : >"$tmp/results"
  if [[ -z $glyphs ]]; then
    for i in $(seq 1 "$runs"); do one_run "$i"; done
    echo "median wall: shown $(col 1) ms, first frame $(col 2) ms; CPU: shown $(col 3) ms, first frame $(col 4) ms ($background)"
    continue
  fi
  : >"$tmp/results.classic"
  : >"$tmp/results.$glyphs"
  for i in $(seq 1 "$runs"); do
    if ((i % 2)); then order=(classic "$glyphs"); else order=("$glyphs" classic); fi
    for set in "${order[@]}"; do one_run "$i" "$set"; done
  done
  for set in classic "$glyphs"; do
    echo "median $set: wall shown $(col 1 ".$set") ms, first frame $(col 2 ".$set") ms; CPU shown $(col 3 ".$set") ms, first frame $(col 4 ".$set") ms ($background)"
  done
  awk -v c="$(col 4 .classic)" -v g="$(col 4 ".$glyphs")" -v wc="$(col 2 .classic)" -v wg="$(col 2 ".$glyphs")" -v s="$glyphs" \
    'BEGIN { printf "%s / classic: CPU to the first frame %.3f, wall to the first frame %.3f\n", s, g / c, wg / wc }'
done
start=$(date +%s%N)
xdpyinfo >/dev/null
echo "reference: xdpyinfo ran $((($(date +%s%N) - start) / 1000000)) ms"
