#!/usr/bin/env bash
# CPU use of the running saver: starts it with /s under a private Xvfb, lets it run, and
# reads the program's and the X server's CPU time from /proc.
#
#   scripts/measure-cpu.sh [SCREEN] [SECONDS] [SETTINGS LINE 1..7]
#   scripts/measure-cpu.sh 1920x1080 20                      # default settings
#   scripts/measure-cpu.sh 1920x1080 20 "0 0 0" Fixedsys "5 1" "255 255 255" "0 128 0" "0 0 0" "5 5 1"
#
# Prints the share of one core used by the program, by Xvfb, and both together.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${VELTRA_EXE:-$root/build/veltra-tarnith}
size=${1:-1920x1080}
seconds=${2:-20}
shift $(($# < 2 ? $# : 2))
source "$root/tests/e2e/lib/xvfb.sh"

xvfb_start "$size"
xvfb_pid=${E2E_PIDS[0]}
install_program "$exe"
if [[ $# -ge 7 ]]; then
  write_settings "$@" endMusic endPictures
else
  write_settings
fi
start_program /s
wait_for_window >/dev/null
sleep 2  # past the start-up

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
p0=$(ticks "$PROGRAM_PID") x0=$(ticks "$xvfb_pid") t0=$(date +%s.%N)
sleep "$seconds"
p1=$(ticks "$PROGRAM_PID") x1=$(ticks "$xvfb_pid") t1=$(date +%s.%N)
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended during the measurement: $(cat "$E2E_TMP/program.log")"

awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" -v size="$size" 'BEGIN {
  wall = t1 - t0
  printf "%s, %.1f s: program %.2f%%, Xvfb %.2f%%, together %.2f%% of one core\n",
         size, wall, 100 * p / hz / wall, 100 * x / hz / wall, 100 * (p + x) / hz / wall
}'
