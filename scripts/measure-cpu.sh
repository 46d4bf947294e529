#!/usr/bin/env bash
# CPU use of the running saver against a floor, under a private Xvfb: rounds alternate between
# the floor (scripts/present_floor.c: one whole frame a tick through MIT-SHM at 20 fps, nothing
# else) and the saver with /s; each reads the program's and the X server's CPU time from /proc.
#
#   scripts/measure-cpu.sh [SCREEN] [SECONDS] [SETTINGS LINE 1..7]
#   scripts/measure-cpu.sh 1920x1080 20                      # default settings
#   scripts/measure-cpu.sh 1920x1080 20 "0 0 0" Fixedsys "5 1" "255 255 255" "0 128 0" "0 0 0" "5 5 1"
#   scripts/measure-cpu.sh 1920x1080 20 "1 0 0" ... "5 5 1" endMusic /tmp/a.bmp endPictures  # a slide show
#   VELTRA_ROUNDS=5 scripts/measure-cpu.sh ...               # rounds of each (at least 3)
#   VELTRA_BASE=/tmp/old/veltra-tarnith scripts/measure-cpu.sh  # and an older build in every round
#   VELTRA_WARMUP=25 scripts/measure-cpu.sh ...              # seconds the saver runs unmeasured (default 2)
#
# Prints every round, the medians (program + X server, share of one core), the ratio of the
# saver to the floor, and the saver's resident memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${VELTRA_EXE:-$root/build/veltra-tarnith}
size=${1:-1920x1080}
seconds=${2:-20}
rounds=${VELTRA_ROUNDS:-3}
((rounds >= 3)) || rounds=3
warmup=${VELTRA_WARMUP:-2}
shift $(($# < 2 ? $# : 2))
source "$root/tests/e2e/lib/xvfb.sh"
source "$root/scripts/measure-lib.sh"

xvfb_start "$size"
xvfb_pid=${E2E_PIDS[0]}
install_measured "$exe" "$@"
base=$BASE
floor="$E2E_TMP/present_floor"
cc -O2 -o "$floor" "$root/scripts/present_floor.c" -lxcb -lxcb-shm

# CPU time of all the process's threads in ns, from the scheduler's own counts (the clock-tick
# figures in /proc/PID/stat move in 10 ms steps, too coarse for short rounds).
ticks() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%.0f\n", n}'; }
hz=1000000000

# Share of one core (percent) used by the process and by Xvfb over $seconds: "program xvfb".
measure() {
  local pid=$1 p0 x0 t0 p1 x1 t1
  p0=$(ticks "$pid") x0=$(ticks "$xvfb_pid") t0=$(date +%s.%N)
  sleep "$seconds"
  p1=$(ticks "$pid") x1=$(ticks "$xvfb_pid") t1=$(date +%s.%N)
  kill -0 "$pid" 2>/dev/null || fail "the measured program ended: $(cat "$E2E_TMP/program.log")"
  awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" \
    'BEGIN { w = t1 - t0; printf "%.2f %.2f\n", 100 * p / hz / w, 100 * x / hz / w }'
}

: >"$E2E_TMP/floor" >"$E2E_TMP/saver" >"$E2E_TMP/rss" >"$E2E_TMP/base.cpu"
# One saver run of a round: "program xvfb" CPU and its resident memory (kB) into files $2, $3.
run_saver() {
  local exe=$1
  "$exe" /s >"$E2E_TMP/program.log" 2>&1 &
  PROGRAM_PID=$!
  E2E_PIDS+=($PROGRAM_PID)
  wait_for_window >/dev/null
  sleep "$warmup"  # past the start-up
  read -r p x < <(measure "$PROGRAM_PID")
  awk '/^VmRSS/ {print $2}' "/proc/$PROGRAM_PID/status" >>"$3"
  kill -TERM "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
  echo "$p $x" >>"$2"
}
for round in $(seq 1 "$rounds"); do
  "$floor" >/dev/null 2>&1 &
  floor_pid=$!
  sleep 1
  read -r p x < <(measure "$floor_pid")
  kill "$floor_pid"
  wait "$floor_pid" 2>/dev/null || true
  echo "$p $x" >>"$E2E_TMP/floor"
  printf 'round %d floor: program %s%%, Xvfb %s%%\n' "$round" "$p" "$x"

  run_saver "$PROGRAM" "$E2E_TMP/saver" "$E2E_TMP/rss"
  read -r p x < <(tail -n1 "$E2E_TMP/saver")
  printf 'round %d saver: program %s%%, Xvfb %s%%\n' "$round" "$p" "$x"
  if [[ -n $base ]]; then
    run_saver "$E2E_TMP/base/veltra-tarnith" "$E2E_TMP/base.cpu" "$E2E_TMP/base.rss"
    read -r p x < <(tail -n1 "$E2E_TMP/base.cpu")
    printf 'round %d base:  program %s%%, Xvfb %s%%\n' "$round" "$p" "$x"
  fi
done

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
together() { awk '{print $1 + $2}' "$1" | median; }
f=$(together "$E2E_TMP/floor") s=$(together "$E2E_TMP/saver") rss=$(median <"$E2E_TMP/rss")
w=${size%x*} h=${size#*x}
awk -v f="$f" -v s="$s" -v size="$size" -v sec="$seconds" -v n="$rounds" -v rss="$rss" -v px=$((w * h)) 'BEGIN {
  printf "%s, %d rounds of %s s, medians of program + Xvfb: floor %.2f%%, saver %.2f%% of one core; saver / floor = %.2f\n",
         size, n, sec, f, s, (f > 0 ? s / f : 0)
  printf "saver resident memory %.1f MB (two screen buffers + 10 MB = %.1f MB)\n", rss / 1024, 2 * px * 4 / 1048576 + 10
}'
if [[ -n $base ]]; then
  b=$(together "$E2E_TMP/base.cpu") brss=$(median <"$E2E_TMP/base.rss")
  awk -v f="$f" -v s="$s" -v b="$b" -v rss="$brss" 'BEGIN {
    printf "base %.2f%% of one core; base / floor = %.2f; saver / base = %.2f; base resident memory %.1f MB\n",
           b, (f > 0 ? b / f : 0), (b > 0 ? s / b : 0), rss / 1024
  }'
fi
