#!/usr/bin/env bash
# The rain as the desktop's background (/s --root) on a Wayland compositor (a private headless
# sway): in the background layer, below an ordinary window, which keeps the keyboard; while a
# fullscreen window covers it the compositor asks for no frames and the background sleeps (no
# wake-up, no CPU), drawing again once the window is no longer fullscreen; a saver started
# over it is not locked out; SIGTERM ends it at once, the settings file only read.
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/sway.sh"

SHOT="python3 $(dirname "$0")/lib/shot.py"
WINDOW_TOOL="$(dirname "$1")/tests/wayland-window"
[[ -x "$WINDOW_TOOL" ]] || fail "build the test tool first: $WINDOW_TOOL"

e2e_tmpdir
install_program "$1"
sway_start
sway_output HEADLESS-1 1280x720 0 0 1
BACK="0 0 120"
write_settings "0 0 0" "Fixedsys" "13 1" "255 255 0" "0 128 0" "$BACK" "1 1 1" "endMusic" "endPictures"
touch -d '2001-01-01' "$SETTINGS"
stamp=$(stat -c '%i %Y' "$SETTINGS")

shot() { grab HEADLESS-1 "$1"; }
focused_app() { swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("focused"): print(n.get("app_id") or n.get("name")); return True
    return any(walk(c) for c in n.get("nodes", []) + n.get("floating_nodes", []))
walk(json.load(sys.stdin))'; }

# An ordinary window (white), floating in the middle of the output: 400x300 at 440,210.
"$WINDOW_TOOL" >"$E2E_TMP/window.log" 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 1 100); do
  grep -q ready "$E2E_TMP/window.log" && break
  sleep 0.05
done
grep -q ready "$E2E_TMP/window.log" || fail "the test's window did not appear: $(cat "$E2E_TMP/window.log")"
# sway may not know the window by its app id yet when the tool says it is ready.
for _ in $(seq 1 100); do
  swaymsg '[app_id="veltra-window"] floating enable, resize set 400 300, move position 440 210' >/dev/null 2>&1 &&
    break
  sleep 0.05
done

start_program /s --root
BACKGROUND_PID=$PROGRAM_PID
sway_wait_drawn HEADLESS-1 "$BACK"
sleep 0.5
shot "$E2E_TMP/under.png"
rain=$($SHOT count "$E2E_TMP/under.png" 0 0 1280 200 0 128 0)
window=$($SHOT count "$E2E_TMP/under.png" 460 230 360 260 255 255 255)
check '[[ $rain -ge 100 ]]' "only $rain rain pixels beside the window"
check '[[ $window -eq $((360 * 260)) ]]' "only $window of $((360 * 260)) pixels of the window are its white: the background is over it"
check '[[ $(focused_app) == veltra-window ]]' "the background took the keyboard: $(focused_app) has it"

# --- Covered by a fullscreen window: asleep; back to floating: drawing again.
swaymsg '[app_id="veltra-window"] fullscreen enable' >/dev/null
sleep 1
expect_asleep "$BACKGROUND_PID" "the background under a fullscreen window"
swaymsg '[app_id="veltra-window"] fullscreen disable' >/dev/null
sleep 0.5
shot "$E2E_TMP/again-a.png"
sleep 0.5
shot "$E2E_TMP/again-b.png"
check '! cmp -s <(convert "$E2E_TMP/again-a.png" rgb:-) <(convert "$E2E_TMP/again-b.png" rgb:-)' \
  "no drawing after the fullscreen window went"

# --- A saver started over it runs (no single-instance lock between them).
start_program /s
saver_pid=$PROGRAM_PID
sleep 1
check 'kill -0 $saver_pid' "a saver started over the background ended at once: $(cat "$E2E_TMP/program.log")"
kill -TERM "$saver_pid"
wait_exit 3
PROGRAM_PID=$BACKGROUND_PID
touch -d '2001-01-01' "$SETTINGS"
stamp=$(stat -c '%i %Y' "$SETTINGS")

# --- SIGTERM: the end at once, the settings file as it was.
kill -TERM "$BACKGROUND_PID"
wait_exit 2
check '[[ $PROGRAM_RC -eq 0 ]]' "SIGTERM: exit code $PROGRAM_RC"
check '[[ $(stat -c "%i %Y" "$SETTINGS") == "$stamp" ]]' "the background rewrote the settings file"
echo "wayland_desktop: ok"
