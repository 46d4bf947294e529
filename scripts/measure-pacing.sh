#!/usr/bin/env bash
# Frame pacing of the saver under a private Xvfb, seen from the server: scripts/pacing_probe.c
# timestamps each frame's puts through the DAMAGE extension. Prints the frames per second, the
# worst and the 99th-percentile distance from the frame's deadline (a 50 ms grid fitted to the
# frames) and the grid slots that got no frame, per round and as medians.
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

: >"$E2E_TMP/results"
for round in $(seq 1 "$rounds"); do
  start_program /s
  wait_for_window >/dev/null
  sleep 1  # past the start-up
  read -r frames fps worst p99 missed < <("$probe" "$seconds")
  kill -TERM "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
  printf 'round %d: %s frames, %s fps, worst %s ms, p99 %s ms from the deadline, %s slots missed\n' \
    "$round" "$frames" "$fps" "$worst" "$p99" "$missed"
  echo "$fps $worst $p99 $missed" >>"$E2E_TMP/results"
done
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
col() { cut -d' ' -f"$1" "$E2E_TMP/results" | median; }
echo "$size, medians of $rounds rounds of $seconds s: $(col 1) fps, worst $(col 2) ms, p99 $(col 3) ms from the deadline, $(col 4) slots missed (goal: 20.0 fps, every frame within 5 ms)"
