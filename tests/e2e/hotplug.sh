#!/usr/bin/env bash
# Monitors that come and go while the stand-alone saver runs, on X11 (RandR monitors of one
# Xvfb screen): one added gets a window with the rain, one removed loses its window, and the
# saver runs on, ending on a key as before with the settings file rewritten. Xvfb tells no one
# of a monitor set or deleted alone: a screen resize there and back after it (the way down
# refused half-way) sends the notifications a real monitor plugged in sends.
# Then the same on Wayland (a private headless sway): an output created while the saver runs
# gets a surface with the rain; one disabled (sway 1.7 cannot unplug a headless output; a
# disabled one leaves the same way, its global removed and its surfaces closed) is dropped,
# and the saver runs on; enabled again, it is covered again.
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/sway.sh"
xvfb_start 2560x800
# The right quarter is no monitor yet.
xrandr --setmonitor LEFT 1280/338x800/211+0+0 screen >/dev/null
xrandr --setmonitor MIDDLE 640/169x800/211+1280+0 none >/dev/null
install_program "$1"
BACK="0 0 120"
write_settings "0 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "$BACK" "1 1 1" "endMusic" "endPictures"

windows() { xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | wc -l; }
# Waits (bounded) until the program shows COUNT windows.
wait_windows() {
  local count=$1 what=$2 i
  for i in $(seq 1 100); do
    [[ $(windows) -eq $count ]] && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the saver ended ($what): $(cat "$E2E_TMP/program.log")"
    sleep 0.05
  done
  fail "$what: $(windows) windows, not $count"
}

xdotool mousemove 100 100
start_program /s
wait_windows 2 "at the start"
sleep 0.5
check '[[ $(pixel 2400 400) != "$BACK" ]]' "the quarter that is no monitor was drawn on"

# --- A monitor plugged in: a window of its own, in the background colour, with rain.
xrandr --setmonitor RIGHT 640/169x800/211+1920+0 none >/dev/null
xrandr --fb 2560x799 2>/dev/null || true
xrandr --fb 2560x800
wait_windows 3 "a monitor added"
wait_for_rect 2559 799 1 1 0 0 120 5 "the new monitor's background"
for i in $(seq 1 30); do
  (($(colour_pixels 640x800+1920+0 0 128 0) >= 100)) && break
  sleep 0.2
done
check '(($(colour_pixels 640x800+1920+0 0 128 0) >= 100))' "no rain on the monitor plugged in"

# --- That monitor unplugged: its window goes, the saver runs on.
xrandr --delmonitor RIGHT >/dev/null
xrandr --fb 2560x799 2>/dev/null || true
xrandr --fb 2560x800
wait_windows 2 "a monitor removed"
sleep 0.5
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the saver ended with the monitor: $(cat "$E2E_TMP/program.log")"

touch -d '2001-01-01' "$SETTINGS"
xdotool key a
wait_exit 5
check '[[ $PROGRAM_RC -eq 0 ]]' "exit code $PROGRAM_RC: $(cat "$E2E_TMP/program.log")"
check '[[ $(stat -c %Y "$SETTINGS") -gt 978307200 ]]' "the settings file was not rewritten"

# --- Wayland.
SHOT="python3 $(dirname "$0")/lib/shot.py"
kill "${E2E_PIDS[0]}" 2>/dev/null || true  # the X server is done with
sway_start
sway_output HEADLESS-1 1024x768 0 0 1
# Waits (bounded) until the output shows the background colour in its corners.
wait_drawn() { sway_wait_drawn "$1" "$BACK"; }
write_settings "0 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "$BACK" "1 1 1" "endMusic" "endPictures"
start_program /s
wait_drawn HEADLESS-1
sway_output HEADLESS-2 800x600 1024 0 1
wait_drawn HEADLESS-2
grab HEADLESS-2 "$E2E_TMP/added.png"
rain=$($SHOT count "$E2E_TMP/added.png" 0 0 800 600 0 128 0)
check '[[ $rain -ge 100 ]]' "only $rain pixels of rain on the output created"
swaymsg output HEADLESS-2 disable >/dev/null
sleep 1
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the saver ended with the output: $(cat "$E2E_TMP/program.log")"
swaymsg output HEADLESS-2 enable >/dev/null
wait_drawn HEADLESS-2
kill -TERM "$PROGRAM_PID"
wait_exit 5
check '[[ $PROGRAM_RC -eq 0 ]]' "Wayland: exit code $PROGRAM_RC: $(cat "$E2E_TMP/program.log")"
echo "PASS: hotplug"
