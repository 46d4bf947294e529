# Sourced by the end-to-end scripts: a private virtual X server and helpers around it.
#
#   source "$(dirname "$0")/lib/xvfb.sh"
#   xvfb_start 1920x1080          # exports DISPLAY; the server dies with the script
#   e2e_tmpdir                    # a scratch folder, removed at exit ($E2E_TMP)
#   install_program "$1"          # copies the executable + font rules into $E2E_TMP/prog
#   start_program ARGS...         # runs it in the background ($PROGRAM_PID)
#   wait_for_window               # until a window of the program is mapped
#   wait_exit SECONDS             # until it ends; fails on timeout; sets $PROGRAM_RC
#   pixel X Y                     # "r g b" of the screen pixel at X,Y
#   check COND MESSAGE            # fails the script with MESSAGE unless COND holds
#   wait_for_rect X Y W H R G B SECONDS WHAT  # until the rectangle shows that colour (within 12)
#   expect_rain WxH+X+Y WHAT      # the region shows the rain (body 0 128 0 over 0 0 120)
#   expect_asleep PID WHAT        # the process hardly wakes and uses no CPU for 3 s
set -euo pipefail

E2E_PIDS=()
E2E_TMP=""

E2E_MAIN_PID=$BASHPID

e2e_cleanup() {
  # Command substitutions run the EXIT trap too: only the script itself cleans up.
  [[ $BASHPID == "$E2E_MAIN_PID" ]] || return 0
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  [[ -n "$E2E_TMP" ]] && rm -rf "$E2E_TMP"
  return 0
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

check() {
  if ! eval "$1"; then fail "$2"; fi
}

e2e_tmpdir() {
  E2E_TMP=$(mktemp -d /tmp/veltra-e2e-XXXXXX)
  # A runtime folder of our own, so the single-instance lock is private to this test.
  mkdir -p "$E2E_TMP/runtime"
  chmod 700 "$E2E_TMP/runtime"
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
}

# Starts Xvfb on a display number it picks itself, waits until it answers.
xvfb_start() {
  local size=${1:-1024x768} extra=("${@:2}")
  [[ -n "$E2E_TMP" ]] || e2e_tmpdir
  # A file of its own for each server: a second server of the same test must not find the
  # first one's number there before its own start has emptied the file.
  local dfile
  dfile=$(mktemp "$E2E_TMP/display.XXXXXX")
  # -noreset: by default the server resets whenever its last client leaves, and a program
  # that connects during that reset is refused ("could not connect to display").
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "${extra[@]}" 3>"$dfile" 2>"$E2E_TMP/xvfb.log" &
  E2E_PIDS+=($!)
  local i
  for i in $(seq 1 100); do
    [[ -s "$dfile" ]] && break
    sleep 0.05
  done
  [[ -s "$dfile" ]] || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
  export DISPLAY=":$(head -n1 "$dfile" | tr -d '[:space:]')"
  for i in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.05
  done
  xdpyinfo >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
}

# The program runs from a folder of its own, so its settings file lands there. Its Qt module
# goes with it: the program looks for it beside itself.
install_program() {
  local exe=$1
  [[ -n "$E2E_TMP" ]] || e2e_tmpdir
  PROG_DIR="$E2E_TMP/prog"
  mkdir -p "$PROG_DIR"
  cp "$exe" "$PROG_DIR/veltra-tarnith"
  cp "$(dirname "$exe")/veltra-fonts.conf" "$(dirname "$exe")/veltra-tarnith-qt.so" "$PROG_DIR/"
  PROGRAM="$PROG_DIR/veltra-tarnith"
  SETTINGS="$PROG_DIR/VeltraTarnith.dat"
}

# Writes the settings file from the given lines, each ended by CR LF (no arguments: the
# default file).
write_settings() {
  if [[ $# -eq 0 ]]; then
    set -- "0 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "1 1 1" "endMusic" "endPictures"
  fi
  printf '%s\r\n' "$@" >"$SETTINGS"
}

start_program() {
  "$PROGRAM" "$@" >"$E2E_TMP/program.log" 2>&1 &
  PROGRAM_PID=$!
  E2E_PIDS+=($PROGRAM_PID)
}

# Waits until a top-level window of the program is viewable; prints its id.
wait_for_window() {
  local i id
  for i in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | head -n1 || true)
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "program ended before showing a window: $(cat "$E2E_TMP/program.log")"
    sleep 0.05
  done
  fail "no window of the program appeared"
}

# Waits for the program to end; PROGRAM_RC holds its exit code.
wait_exit() {
  local seconds=${1:-10} i
  for i in $(seq 1 $((seconds * 20))); do
    if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
      PROGRAM_RC=0
      wait "$PROGRAM_PID" || PROGRAM_RC=$?
      return 0
    fi
    sleep 0.05
  done
  fail "program still running after ${seconds}s"
}

# Runs the program to its end (for the arguments that must exit at once); sets PROGRAM_RC.
run_to_end() {
  local seconds=$1
  shift
  PROGRAM_RC=0
  timeout "$seconds" "$PROGRAM" "$@" >"$E2E_TMP/program.log" 2>&1 || PROGRAM_RC=$?
}

# "r g b" of one screen pixel.
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n 2p | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/'
}

# Saves a screenshot of the whole screen.
screenshot() {
  import -window root "$1"
}

# The number of distinct colours in a screenshot region: "histogram" lines "count r g b".
histogram() {
  convert "$1" -depth 8 -format %c histogram:info:- |
    sed -E 's/^ *([0-9]+): \(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3 \4/'
}

# The viewable top-level windows made by the X client that made the given window (window
# ids share their client's resource base); prints their ids. Unlike a search by process id,
# this also sees through a daemon that tags its own windows with the program's process id.
top_level_windows_of() {
  local base=$(($1 & ~0x1fffff)) id
  for id in $(xwininfo -root -children | sed -nE 's/^ +(0x[0-9a-f]+) .*/\1/p'); do
    ((($id & ~0x1fffff) == base)) || continue
    xwininfo -id "$id" | grep -q 'Map State: IsViewable' && echo "$id"
  done
  return 0
}

# The number of pixels of colour R G B in a region ("WxH+X+Y") of the screen.
colour_pixels() {
  import -window root -crop "$1" -depth 8 png:- 2>/dev/null | convert - -format %c histogram:info:- |
    awk -v c="$2,$3,$4" '{ gsub(/ /, "") } index($0, "(" c ")") { split($0, n, ":"); s += n[1] } END { print s + 0 }'
}

near() {  # near "r g b" R G B: every channel within 12
  local r g b
  read -r r g b <<<"$1"
  (( ${r:-999} - $2 < 13 && $2 - ${r:-999} < 13 && ${g:-999} - $3 < 13 && $3 - ${g:-999} < 13 &&
     ${b:-999} - $4 < 13 && $4 - ${b:-999} < 13 ))
}

# Waits until every pixel of the rectangle W x H at X,Y is near R G B; fails after SECONDS.
wait_for_rect() {
  local x=$1 y=$2 w=$3 h=$4 r=$5 g=$6 b=$7 seconds=$8 what=$9 deadline=$((SECONDS + $8)) colours
  while :; do
    screenshot "$E2E_TMP/shot.png"
    colours=$(convert "$E2E_TMP/shot.png" -crop "${w}x${h}+${x}+${y}" -depth 8 -format %c histogram:info:- |
      sed -E 's/^ *[0-9]+: \(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/')
    local all=1 line
    while read -r line; do near "$line" "$r" "$g" "$b" || all=0; done <<<"$colours"
    ((all)) && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended while waiting for $what"
    ((SECONDS < deadline)) || fail "$what did not show within ${seconds}s: $(echo $colours | head -c 300)"
    sleep 0.2
  done
}

# The region shows the code rain of the settings the scripts use for it (body 0 128 0 over
# background 0 0 120): its body colour, over mostly background. The first columns may take
# a few frames to reach a region, so it looks again for up to 3 s.
expect_rain() {
  local region=$1 what=$2 w h body back i
  w=${region%%x*} h=${region#*x} h=${h%%+*}
  for i in $(seq 1 30); do
    body=$(colour_pixels "$region" 0 128 0)
    back=$(colour_pixels "$region" 0 0 120)
    [[ $body -ge 20 && $back -gt $((w * h / 2)) ]] && return 0
    sleep 0.1
  done
  fail "$what: $body rain and $back background pixels in $region"
}

# A process's wake-ups (voluntary context switches) and CPU ticks so far.
wakes_of() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/task/$1/status"; }
cpu_ticks_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# The process sleeps for 3 s: fewer than 20 wake-ups (drawing at 20 frames a second wakes it
# 60 times at the least) and at most 3 CPU ticks.
expect_asleep() {
  local pid=$1 what=$2 w0 c0 w1 c1
  w0=$(wakes_of "$pid") c0=$(cpu_ticks_of "$pid")
  sleep 3
  w1=$(wakes_of "$pid") c1=$(cpu_ticks_of "$pid")
  echo "$what for 3 s: $((w1 - w0)) wake-ups, $((c1 - c0)) CPU ticks of $(getconf CLK_TCK)/s"
  check '[[ $((w1 - w0)) -lt 20 ]]' "$what: woke $((w1 - w0)) times in 3 s: it goes on drawing"
  check '[[ $((c1 - c0)) -le 3 ]]' "$what: used $((c1 - c0)) CPU ticks in 3 s"
}
