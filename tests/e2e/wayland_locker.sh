#!/usr/bin/env bash
# The saver as a Wayland lock screen's plugin, through a stand-in for the locker's nested
# server (lib/with_socket.py --locker: no seat, a layer shell that ignores the layer and the
# anchor asked for, the connection and the output pipe closed at unlock, no signal): one copy
# covers every output; a copy stopped by SIGTERM never attaches a NULL buffer (the real
# locker's server crashes on one); at unlock the copies end with exit code 0 and the lead
# rewrites the settings file; a fractional scale the compositor prefers is drawn at; a dead
# or refused connection ends the program with one line.
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/sway.sh"

SHOT="python3 $(dirname "$0")/lib/shot.py"
WITH_SOCKET="$(dirname "$0")/lib/with_socket.py"

e2e_tmpdir
install_program "$1"
sway_start
sway_output HEADLESS-1 1024x768 0 0 1
sway_output HEADLESS-2 800x600 1024 0 1

BACK="0 0 80"
FONT="0 160 0"
old_settings() {
  write_settings "0 0 0" "Fixedsys" "13 1" "255 255 255" "$FONT" "$BACK" "1 1 1" "endMusic" "endPictures"
  touch -d '2001-01-01' "$SETTINGS"
}
rewritten() { [[ $(stat -c %Y "$SETTINGS") -gt 978307200 ]]; }

# Waits (bounded) until the output shows the background colour in its corners.
wait_drawn() { sway_wait_drawn "$1" "$BACK" "$2"; }

# Starts a copy under its own stand-in locker; LOCKER_PID is the stand-in's. STAND_IN holds
# more of the stand-in's options.
STAND_IN=()
start_locked() {
  local log=$1
  shift
  env "$@" python3 "$WITH_SOCKET" --locker "${STAND_IN[@]}" "$PROGRAM" /s >"$E2E_TMP/$log" 2>&1 &
  LOCKER_PID=$!
  E2E_PIDS+=($LOCKER_PID)
}

# Waits (bounded) for a stand-in to end; its exit code is its program's.
wait_locker() {
  local pid=$1 i
  for i in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      LOCKER_RC=0
      wait "$pid" || LOCKER_RC=$?
      return 0
    fi
    sleep 0.05
  done
  fail "the copy under locker $pid still runs 5 s after its end"
}

# --- One copy for all outputs (no output named): both covered, without any seat.
old_settings
start_locked one.log WAYLAND_DEBUG=client
wait_drawn HEADLESS-1 "$LOCKER_PID"
wait_drawn HEADLESS-2 "$LOCKER_PID"
trace="$E2E_TMP/one.log"
check '! grep -q "wl_seat" "$trace"' "the stand-in offered a seat: $(grep -m1 wl_seat "$trace")"
surfaces=$(grep -c -- '-> zwlr_layer_shell_v1@[0-9]*\.get_layer_surface' "$trace" || true)
check '[[ $surfaces -eq 2 ]]' "one copy made $surfaces layer surfaces for two outputs"
for shot in HEADLESS-1 HEADLESS-2; do
  grab "$shot" "$E2E_TMP/$shot.png"
  read -r w h < <($SHOT size "$E2E_TMP/$shot.png")
  green=$($SHOT count "$E2E_TMP/$shot.png" 0 0 "$w" "$h" $FONT)
  check '[[ $green -ge 100 ]]' "$shot: only $green pixels of rain under one copy"
done

# --- SIGTERM to the copy (not to the locker): no NULL buffer on the way out, exit code 0,
# the file rewritten.
program=$(pgrep -P "$LOCKER_PID")
kill -TERM "$program"
wait_locker "$LOCKER_PID"
check '[[ $LOCKER_RC -eq 0 ]]' "SIGTERM: exit code $LOCKER_RC: $(grep -v '^\[' "$trace" | tail -3)"
check 'rewritten' "SIGTERM: the settings file was not rewritten"
check 'grep -q -- "-> wl_surface@[0-9]*\.destroy()" "$trace"' "the trace does not reach the close"
check '! grep -q -- "attach(nil" "$trace"' "a NULL buffer attached: $(grep -m1 'attach(nil' "$trace")"

# --- A copy per output (the locker's --command-each), ended by the unlock alone: the
# connections and output pipes closed, no signal. Both end with 0, the lead rewrote the file.
old_settings
start_locked first.log SWAYLOCK_PLUGIN_OUTPUT_NAME=HEADLESS-1
first=$LOCKER_PID
wait_drawn HEADLESS-1 "$first"
start_locked second.log SWAYLOCK_PLUGIN_OUTPUT_NAME=HEADLESS-2
second=$LOCKER_PID
wait_drawn HEADLESS-2 "$second"
sleep 0.5
kill -USR1 "$first" "$second"
wait_locker "$first"
check '[[ $LOCKER_RC -eq 0 ]]' "unlock: the first copy's exit code $LOCKER_RC: $(cat "$E2E_TMP/first.log")"
wait_locker "$second"
check '[[ $LOCKER_RC -eq 0 ]]' "unlock: the second copy's exit code $LOCKER_RC: $(cat "$E2E_TMP/second.log")"
check 'rewritten' "unlock: the settings file was not rewritten"

# --- A compositor that prefers a fractional scale (the stand-in tells 1.5 = 180/120 through
# wp_fractional_scale_v1; sway's own viewporter does the rest): the buffer is drawn at 1.5
# times the output's 1024x768 and shown through a viewport at 1024x768, and the font height
# follows (13 drawn 20 tall, rows shown 13⅓ apart on this scale-1 output, three in 40 pixels;
# unscaled they would be 8⅔ apart, three in 26).
old_settings
STAND_IN=(--fractional 180)
start_locked fractional.log WAYLAND_DEBUG=client SWAYLOCK_PLUGIN_OUTPUT_NAME=HEADLESS-1
STAND_IN=()
wait_drawn HEADLESS-1 "$LOCKER_PID"
sleep 1
trace="$E2E_TMP/fractional.log"
check 'grep -q "preferred_scale(180)" "$trace"' "the stand-in told no fractional scale"
check 'grep -q -- "-> wl_shm_pool@[0-9]*\.create_buffer(new id wl_buffer@[0-9]*, 0, 1536, 1152," "$trace"' \
  "no 1536x1152 buffer at 1.5: $(grep -m2 -- '-> wl_shm_pool@[0-9]*\.create_buffer' "$trace")"
check 'grep -q -- "-> wp_viewport@[0-9]*\.set_destination(1024, 768)" "$trace"' \
  "no viewport at the output's size: $(grep -m2 -- 'set_destination' "$trace")"
for i in 1 2 3; do
  grab HEADLESS-1 "$E2E_TMP/fractional-$i.png"
  sleep 0.3
done
pitch=$($SHOT pitch $BACK "$E2E_TMP"/fractional-*.png)
check '[[ $pitch -eq 13 || $pitch -eq 40 ]]' "at 1.5 the rows repeat every $pitch pixels on the screen, not 13⅓"
kill -USR1 "$LOCKER_PID"
wait_locker "$LOCKER_PID"
check '[[ $LOCKER_RC -eq 0 ]]' "fractional: exit code $LOCKER_RC: $(grep -v '^\[' "$trace" | tail -3)"

# --- A connection that is dead (its far end closed) or no connection at all (a descriptor
# that is not open): exit code 1, one line that says so, no toolkit fallback.
for how in --dead --bad-fd; do
  rc=0
  timeout 10 python3 "$WITH_SOCKET" "$how" "$PROGRAM" /s >"$E2E_TMP/dead.log" 2>&1 || rc=$?
  check '[[ $rc -eq 1 ]]' "$how: exit code $rc: $(cat "$E2E_TMP/dead.log")"
  check '[[ $(wc -l <"$E2E_TMP/dead.log") -eq 1 ]] && grep -q WAYLAND_SOCKET "$E2E_TMP/dead.log"' \
    "$how: said $(cat "$E2E_TMP/dead.log")"
done
echo "PASS: wayland_locker"
