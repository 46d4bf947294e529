#!/usr/bin/env bash
# Frame pacing of the saver under a private Xvfb, seen from the server: scripts/pacing_probe.c
# timestamps each frame's puts through the DAMAGE extension. Prints the frames per second, the
# worst and the 99th-percentile distance from the frame's deadline (a 50 ms grid fitted to the
# frames) and the grid slots that got no frame, per round and as medians. Each round also
# probes scripts/present_floor.c (one full frame a tick at absolute deadlines, nothing else)
# the same way: what the machine itself does to a frame's timing.
#
#   scripts/measure-pacing.sh [SCREEN] [SECONDS] [SETTINGS LINE 1..7]   (as for measure-cpu.sh)
#   scripts/measure-pacing.sh 3840x2160 20 "0 0 0" Fixedsys "5 1" "255 255 255" "0 128 0" "0 0 0" "5 5 5"
#   VELTRA_EXE, VELTRA_ROUNDS        as for measure-cpu.sh
#   VELTRA_WARMUP=25 ...             seconds the saver runs before it is probed (default 1)
#   VELTRA_BASE=/tmp/old/veltra-tarnith ...   and an older build in every round
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${VELTRA_EXE:-$root/build/veltra-tarnith}
size=${1:-1920x1080}
seconds=${2:-20}
rounds=${VELTRA_ROUNDS:-3}
warmup=${VELTRA_WARMUP:-1}
shift $(($# < 2 ? $# : 2))
source "$root/tests/e2e/lib/xvfb.sh"
source "$root/scripts/measure-lib.sh"

xvfb_start "$size"
install_measured "$exe" "$@"
base=$BASE
probe="$E2E_TMP/pacing_probe"
cc -O2 -o "$probe" "$root/scripts/pacing_probe.c" -lxcb -lxcb-damage -lm
floor="$E2E_TMP/present_floor"
cc -O2 -o "$floor" "$root/scripts/present_floor.c" -lxcb -lxcb-shm

# One saver run of a round, probed after the warm-up; its figures go to file $3.
probe_saver() {
  local name=$1 exe=$2 frames fps worst p99 missed
  "$exe" /s >"$E2E_TMP/program.log" 2>&1 &
  PROGRAM_PID=$!
  E2E_PIDS+=($PROGRAM_PID)
  wait_for_window >/dev/null
  sleep "$warmup"  # past the start-up
  read -r frames fps worst p99 missed < <("$probe" "$seconds")
  kill -TERM "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
  printf 'round %d %s: %s frames, %s fps, worst %s ms, p99 %s ms from the deadline, %s slots missed\n' \
    "$round" "$name" "$frames" "$fps" "$worst" "$p99" "$missed"
  echo "$fps $worst $p99 $missed" >>"$3"
}

: >"$E2E_TMP/saver" >"$E2E_TMP/floor" >"$E2E_TMP/base.pacing"
for round in $(seq 1 "$rounds"); do
  "$floor" >/dev/null 2>&1 &
  floor_pid=$!
  sleep 1
  read -r frames fps worst p99 missed < <("$probe" "$seconds" 50 present-floor)
  kill "$floor_pid"
  wait "$floor_pid" 2>/dev/null || true
  printf 'round %d floor: %s frames, %s fps, worst %s ms, p99 %s ms from the deadline, %s slots missed\n' \
    "$round" "$frames" "$fps" "$worst" "$p99" "$missed"
  echo "$fps $worst $p99 $missed" >>"$E2E_TMP/floor"
  probe_saver saver "$PROGRAM" "$E2E_TMP/saver"
  [[ -z $base ]] || probe_saver base "$E2E_TMP/base/veltra-tarnith" "$E2E_TMP/base.pacing"
done
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
col() { cut -d' ' -f"$1" "$2" | median; }
names=(saver floor)
[[ -z $base ]] || names+=(base.pacing)
for name in "${names[@]}"; do
  f="$E2E_TMP/$name"
  echo "$size, ${name%.pacing}, medians of $rounds rounds of $seconds s: $(col 1 "$f") fps, worst $(col 2 "$f") ms, p99 $(col 3 "$f") ms from the deadline, $(col 4 "$f") slots missed"
done
echo "(goal for the saver: 20.0 fps, every frame within 5 ms)"
