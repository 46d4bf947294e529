#!/usr/bin/env bash
# Frame pacing of the saver under a private Xvfb, seen from the server: scripts/pacing_probe.c
# timestamps each frame's puts through the DAMAGE extension. Prints the frames per second, the
# worst and the 99th-percentile distance from the frame's deadline (a 50 ms grid fitted to the
# frames) and the grid slots that got no frame, per round and as medians. Each round also
# probes scripts/present_floor.c (one full frame a tick at absolute deadlines, nothing else)
# the same way: what the machine itself does to a frame's timing.
#
#   scripts/measure-pacing.sh [SCREEN] [SECONDS]       (VELTRA_EXE, VELTRA_ROUNDS as for measure-cpu.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${VELTRA_EXE:-$root/build/veltra-tarnith}
size=${1:-1920x1080}
seconds=${2:-20}
rounds=${VELTRA_ROUNDS:-3}
source "$root/tests/e2e/lib/xvfb.sh"

xvfb_start "$size"
install_program "$exe"
write_settings
probe="$E2E_TMP/pacing_probe"
cc -O2 -o "$probe" "$root/scripts/pacing_probe.c" -lxcb -lxcb-damage -lm
floor="$E2E_TMP/present_floor"
cc -O2 -o "$floor" "$root/scripts/present_floor.c" -lxcb -lxcb-shm

: >"$E2E_TMP/saver" >"$E2E_TMP/floor"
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
  start_program /s
  wait_for_window >/dev/null
  sleep 1  # past the start-up
  read -r frames fps worst p99 missed < <("$probe" "$seconds")
  kill -TERM "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
  printf 'round %d saver: %s frames, %s fps, worst %s ms, p99 %s ms from the deadline, %s slots missed\n' \
    "$round" "$frames" "$fps" "$worst" "$p99" "$missed"
  echo "$fps $worst $p99 $missed" >>"$E2E_TMP/saver"
done
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
col() { cut -d' ' -f"$1" "$2" | median; }
for name in saver floor; do
  f="$E2E_TMP/$name"
  echo "$size, $name, medians of $rounds rounds of $seconds s: $(col 1 "$f") fps, worst $(col 2 "$f") ms, p99 $(col 3 "$f") ms from the deadline, $(col 4 "$f") slots missed"
done
echo "(goal for the saver: 20.0 fps, every frame within 5 ms)"
