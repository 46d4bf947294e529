#!/usr/bin/env bash
# CPU use of the saver at 1920x1080, default settings, on a headless Wayland compositor (a
# private sway, pixman renderer) against the same executable on its X11 host under a private
# Xvfb, in interleaved rounds of the same run; each reads the program's and its server's CPU
# time from /proc. Also the Wayland host's start-up: the program's own CPU time when it
# commits its first buffer (seen in libwayland's own request log, WAYLAND_DEBUG=client, read
# as it is written; the log costs a little CPU of its own).
#
#   scripts/measure-wayland-cpu.sh [SECONDS]        # VELTRA_ROUNDS=5 for more rounds (>= 3)
#
# Prints every round, the medians (program + server, share of one core) and their ratio, and
# the programs' own medians and ratio beside the servers'.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${VELTRA_EXE:-$root/build/veltra-tarnith}
seconds=${1:-10}
rounds=${VELTRA_ROUNDS:-3}
((rounds >= 3)) || rounds=3
source "$root/tests/e2e/lib/xvfb.sh"
source "$root/tests/e2e/lib/sway.sh"

xvfb_start 1920x1080
xvfb_pid=${E2E_PIDS[0]}
x_display=$DISPLAY
sway_start
sway_pid=${E2E_PIDS[-1]}
sway_output HEADLESS-1 1920x1080 0 0 1
install_program "$exe"
write_settings
BACK_RGB="0 0 0"

# CPU time of all the process's threads in ns, from the scheduler's own counts (the clock-tick
# figures in /proc/PID/stat move in 10 ms steps: a tick is a tenth of the program's whole use
# in a round).
ticks() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%.0f\n", n}'; }
hz=1000000000
cpu_ms() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.1f", s / 1e6}'; }

# Share of one core (percent) of the program and of its server over $seconds.
measure() {
  local pid=$1 server=$2 p0 s0 t0 p1 s1 t1
  p0=$(ticks "$pid") s0=$(ticks "$server") t0=$(date +%s.%N)
  sleep "$seconds"
  p1=$(ticks "$pid") s1=$(ticks "$server") t1=$(date +%s.%N)
  kill -0 "$pid" 2>/dev/null || fail "the measured program ended: $(cat "$E2E_TMP/program.log")"
  awk -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" \
    'BEGIN { w = t1 - t0; printf "%.2f %.2f\n", 100 * p / hz / w, 100 * s / hz / w }'
}

stop() {
  kill -TERM "$1"
  wait "$1" 2>/dev/null || true
}

: >"$E2E_TMP/x11" >"$E2E_TMP/wayland" >"$E2E_TMP/start"
for round in $(seq 1 "$rounds"); do
  DISPLAY=$x_display WAYLAND_DISPLAY= QT_QPA_PLATFORM=xcb "$PROGRAM" /s >"$E2E_TMP/program.log" 2>&1 &
  pid=$!
  sleep 2  # past the start-up
  read -r p s < <(measure "$pid" "$xvfb_pid")
  stop "$pid"
  echo "$p $s" >>"$E2E_TMP/x11"
  printf 'round %d X11 host: program %s%%, Xvfb %s%%\n' "$round" "$p" "$s"

  "$PROGRAM" /s >"$E2E_TMP/program.log" 2>&1 &
  pid=$!
  sleep 2  # past the start-up
  read -r p s < <(measure "$pid" "$sway_pid")
  stop "$pid"
  echo "$p $s" >>"$E2E_TMP/wayland"
  printf 'round %d Wayland host: program %s%%, sway %s%%\n' "$round" "$p" "$s"
done

# Start-up runs on their own: the request log costs CPU all the time it is written.
first_buffer_cpu() {
  local fifo="$E2E_TMP/log.fifo" mark="$E2E_TMP/first" pid i
  rm -f "$fifo" "$mark"
  mkfifo "$fifo"
  WAYLAND_DEBUG=client "$PROGRAM" /s 2>"$fifo" >/dev/null &
  pid=$!
  # Reads the whole log (the program must never write into a pipe nobody reads).
  (
    seen=""
    while IFS= read -r line; do
      if [[ -z $seen && $line == *wl_surface@*.attach\(wl_buffer* ]]; then
        seen=1
        cpu_ms "$pid" >"$mark.tmp" && mv "$mark.tmp" "$mark"
      fi
    done
  ) <"$fifo" &
  for i in $(seq 1 200); do
    [[ -s "$mark" ]] && break
    sleep 0.02
  done
  stop "$pid"
  cat "$mark" 2>/dev/null || echo nan
}
for round in $(seq 1 "$rounds"); do
  cpu=$(first_buffer_cpu)
  echo "$cpu" >>"$E2E_TMP/start"
  printf 'start-up %d: %s ms of CPU to the first buffer\n' "$round" "$cpu"
done

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
together() { awk '{print $1 + $2}' "$1" | median; }
x=$(together "$E2E_TMP/x11") w=$(together "$E2E_TMP/wayland") st=$(median <"$E2E_TMP/start")
xp=$(cut -d' ' -f1 "$E2E_TMP/x11" | median) wp=$(cut -d' ' -f1 "$E2E_TMP/wayland" | median)
xs=$(cut -d' ' -f2 "$E2E_TMP/x11" | median) ws=$(cut -d' ' -f2 "$E2E_TMP/wayland" | median)
awk -v x="$x" -v w="$w" -v xp="$xp" -v wp="$wp" -v xs="$xs" -v ws="$ws" -v st="$st" -v sec="$seconds" -v n="$rounds" 'BEGIN {
  printf "1920x1080 default, %d rounds of %s s, medians of program + server: X11 host %.2f%%, Wayland host %.2f%% of one core; Wayland / X11 = %.2f\n",
         n, sec, x, w, (x > 0 ? w / x : 0)
  printf "the program alone: X11 host %.2f%%, Wayland host %.2f%%; Wayland / X11 = %.2f (servers: Xvfb %.2f%%, sway %.2f%%)\n",
         xp, wp, (xp > 0 ? wp / xp : 0), xs, ws
  printf "Wayland host start-up to its first buffer: %s ms of CPU (median)\n", st
}'
