#!/usr/bin/env bash
# The saver straight on a Wayland compositor (a private headless sway): rain on every output
# at its size and in its device pixels, the input watch stand-alone (a key, a click, a move
# of 6 pixels or losing the keyboard end it with the box; 5 pixels do not), a background
# copy that only draws and ends on SIGTERM with the settings rewritten (a second copy
# follows and keeps the file alone), and a copy handed its connection the way a screen
# locker hands it, on the one output named.
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/sway.sh"

SHOT="python3 $(dirname "$0")/lib/shot.py"
WITH_SOCKET="$(dirname "$0")/lib/with_socket.py"
POINTER_HELPER="$(dirname "$1")/tests/virtual-pointer"
[[ -x "$POINTER_HELPER" ]] || fail "build the test tool first: $POINTER_HELPER"

e2e_tmpdir
install_program "$1"
sway_start
sway_output HEADLESS-1 1920x1080 0 0 1
sway_output HEADLESS-2 800x600 1920 0 2
sway_pointer "$POINTER_HELPER"

BACK="0 0 80"
FONT="0 160 0"
settings() { write_settings "0 0 0" "Fixedsys" "13 1" "255 255 255" "$FONT" "$BACK" "1 1 1" "endMusic" "endPictures"; }
old_settings() {
  settings
  touch -d '2001-01-01' "$SETTINGS"
}
rewritten() { [[ $(stat -c %Y "$SETTINGS") -gt 978307200 ]]; }
now_ms() { date +%s%3N; }

expect_running() {
  sleep "$1"
  kill -0 "$PROGRAM_PID" 2>/dev/null || fail "$2 ended the saver: $(cat "$E2E_TMP/program.log")"
}

# Waits (bounded) until the output shows the background colour in its corners.
wait_drawn() { sway_wait_drawn "$1" "$BACK"; }

start_saver() {
  old_settings
  swaymsg seat - cursor set 300 300 >/dev/null
  start_program /s
  wait_drawn HEADLESS-1
}

# Ends within the box's pause: more than 0.9 s after the input, well before 3 s.
expect_exit_after_pause() {
  local what=$1 started=$2
  wait_exit 5
  local elapsed=$(($(now_ms) - started))
  check '[[ $PROGRAM_RC -eq 0 ]]' "$what: exit code $PROGRAM_RC"
  check '[[ $elapsed -ge 900 && $elapsed -lt 3000 ]]' "$what: ended after ${elapsed} ms (no box pause?)"
  check 'rewritten' "$what: settings file not rewritten"
}

# --- Stand-alone: every output covered at its size, the 2x one in device pixels.
start_saver
wait_drawn HEADLESS-2
sleep 1.5
grab HEADLESS-1 "$E2E_TMP/one.png"
grab HEADLESS-2 "$E2E_TMP/two.png"
check '[[ $($SHOT size "$E2E_TMP/one.png") == "1920 1080" ]]' "first output's shot size"
check '[[ $($SHOT size "$E2E_TMP/two.png") == "800 600" ]]' "the 2x output's shot is not in device pixels"
for shot in one two; do
  read -r w h < <($SHOT size "$E2E_TMP/$shot.png")
  for xy in "0 0" "$((w - 1)) 0" "0 $((h - 1))" "$((w - 1)) $((h - 1))"; do
    check '[[ $($SHOT count "$E2E_TMP/$shot.png" $xy 1 1 $BACK) == 1 ]]' "$shot: corner $xy is not the background"
  done
  green=$($SHOT count "$E2E_TMP/$shot.png" 0 0 "$w" "$h" $FONT)
  check '[[ $green -ge 200 ]]' "$shot: only $green pixels of rain in the font colour"
done
# Drawn at half the width and scaled up, every pixel pair would be equal.
split=$($SHOT split "$E2E_TMP/two.png")
check '[[ $split -ge 100 ]]' "the 2x output looks scaled up ($split differing pixel pairs)"
# The font height is in logical pixels: the glyph cells (the rain's row pitch) on the 2x
# output are twice as tall in device pixels as on the 1x one.
for i in 1 2; do
  sleep 0.3
  grab HEADLESS-1 "$E2E_TMP/one-$i.png"
  grab HEADLESS-2 "$E2E_TMP/two-$i.png"
done
cell1=$($SHOT pitch $BACK "$E2E_TMP"/one*.png)
cell2=$($SHOT pitch $BACK "$E2E_TMP"/two*.png)
echo "glyph cells: $cell1 px at 1x, $cell2 px at 2x"
check '[[ $cell1 -eq 13 && $cell2 -eq 26 ]]' "glyph cells $cell1 px at 1x and $cell2 px at 2x, not 13 and 26"

# --- A key ends it, with the box in the middle of the main output during the pause.
started=$(now_ms)
wtype a
sleep 0.4
grab HEADLESS-1 "$E2E_TMP/pause.png"
expect_exit_after_pause "a key" "$started"
# The box's outline: a straight run of the font colour as wide as "SYSTEM FAILED" and more,
# which falling glyphs never draw.
outline=$($SHOT run "$E2E_TMP/pause.png" $FONT)
check '[[ $outline -ge 150 ]]' "no box outline in the pause (longest run $outline)"

# --- A click ends it.
start_saver
started=$(now_ms)
swaymsg seat - cursor press button1 >/dev/null
swaymsg seat - cursor release button1 >/dev/null
expect_exit_after_pause "a click" "$started"

# --- Moves: 5 pixels on both axes are nothing, however often; the 6th pixel ends it.
start_saver
swaymsg seat - cursor move 5 5 >/dev/null
expect_running 0.4 "a move to 5,5"
swaymsg -- seat - cursor move -10 -10 >/dev/null
expect_running 0.3 "a move to -5,-5"
swaymsg seat - cursor press button4 >/dev/null
swaymsg seat - cursor release button4 >/dev/null
expect_running 0.3 "the wheel"
started=$(now_ms)
swaymsg seat - cursor move 11 5 >/dev/null
expect_exit_after_pause "a move of 6 pixels" "$started"

# --- A key pressed before the start and released after it (the Return that answered a box)
# is no input. The virtual keyboard stays a while after the release (a seat without one
# loses the keyboard, which ends the saver, as below).
wtype -P a -s 3000 -p a -s 12000 >/dev/null 2>&1 &
keyboard=$!
# The press goes out as soon as the seat has the virtual keyboard: on a busy machine that can
# take longer than any fixed pause, and a press after the start would rightly end the saver.
for i in $(seq 1 100); do
  swaymsg -t get_inputs | grep -q '"type": "keyboard"' && break
  sleep 0.05
done
swaymsg -t get_inputs | grep -q '"type": "keyboard"' || fail "no virtual keyboard from wtype"
pressed=$(now_ms)
sleep 0.3
start_saver
# Checked once the release is out (3 s after the press) and before the keyboard goes (15 s:
# a start under load has taken 8 s), however long the start took.
wait_ms=$((pressed + 3500 - $(now_ms)))
((wait_ms > 0)) && sleep "$(awk -v ms="$wait_ms" 'BEGIN { print ms / 1000 }')"
expect_running 0.1 "the release of a key pressed before the start"
wait "$keyboard" || true
wait_exit 5

# --- An output plugged in while the saver runs is covered too. Losing the keyboard is a
# switch away: here the seat's only keyboard goes (a headless seat has one only while a
# virtual one exists: one that types nothing for a while).
start_saver
sway_output HEADLESS-3 640x480 2720 0 1
wait_drawn HEADLESS-3
wtype -s 1500 >/dev/null 2>&1 &
keyboard=$!
E2E_PIDS+=($keyboard)
sleep 0.5
expect_running 0.2 "a keyboard that types nothing"
wait "$keyboard" || true
started=$(now_ms)
expect_exit_after_pause "losing the keyboard" "$started"

# --- A background copy: no input ends it, SIGTERM does (no box, file rewritten, exit 0).
# A second copy started beside it follows: it leaves the file alone.
old_settings
start_program /s --layer background
LEAD_PID=$PROGRAM_PID
wait_drawn HEADLESS-1
"$PROGRAM" /s --layer background >"$E2E_TMP/follower.log" 2>&1 &
FOLLOWER_PID=$!
E2E_PIDS+=($FOLLOWER_PID)
sleep 0.5
wtype a
swaymsg seat - cursor move 50 50 >/dev/null
swaymsg seat - cursor press button1 >/dev/null
swaymsg seat - cursor release button1 >/dev/null
expect_running 0.5 "input to a background copy"
kill -TERM "$FOLLOWER_PID"
follower_rc=0
wait "$FOLLOWER_PID" || follower_rc=$?
check '[[ $follower_rc -eq 0 ]]' "the follower's exit code $follower_rc"
check '! rewritten' "the follower rewrote the settings file"
started=$(now_ms)
kill -TERM "$LEAD_PID"
wait_exit 3
elapsed=$(($(now_ms) - started))
check '[[ $PROGRAM_RC -eq 0 ]]' "background copy: exit code $PROGRAM_RC"
check '[[ $elapsed -lt 900 ]]' "SIGTERM took ${elapsed} ms (the box pause ran?)"
check 'rewritten' "background copy: settings file not rewritten on SIGTERM"

# --- Under a locker: the connection handed over, one output named, drawing only there.
old_settings
grab HEADLESS-1 "$E2E_TMP/before.png"
before=$($SHOT count "$E2E_TMP/before.png" 0 0 64 64 $BACK)
SWAYLOCK_PLUGIN_OUTPUT_NAME=HEADLESS-2 python3 "$WITH_SOCKET" "$PROGRAM" /s >"$E2E_TMP/program.log" 2>&1 &
PROGRAM_PID=$!
E2E_PIDS+=($PROGRAM_PID)
wait_drawn HEADLESS-2
grab HEADLESS-1 "$E2E_TMP/other.png"
check '[[ $($SHOT count "$E2E_TMP/other.png" 0 0 64 64 $BACK) == "$before" ]]' "the output not named was drawn on"
kill -TERM "$PROGRAM_PID"
wait_exit 3
check '[[ $PROGRAM_RC -eq 0 ]]' "locker copy: exit code $PROGRAM_RC"
check 'rewritten' "locker copy: settings file not rewritten on SIGTERM"

echo "PASS: wayland"
