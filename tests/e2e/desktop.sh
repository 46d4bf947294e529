#!/usr/bin/env bash
# The rain as the desktop's background (/s --root) on an X server, without a window manager
# and under one (openbox): it goes below the windows already open and stays below those
# opened later; it takes neither the keyboard nor the pointer, and keys, clicks and moves do
# not end it; while a window covers the whole screen it sleeps (hardly a wake-up, no CPU) and
# draws again once uncovered; a saver started over it is not locked out; SIGTERM ends it at
# once, the settings file only read.
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_start 1024x768
install_program "$1"
write_settings "0 0 0" "Fixedsys" "13 1" "255 255 0" "0 128 0" "0 0 120" "1 1 1" "endMusic" "endPictures"

# An ordinary window of a small X client (white inside): sets WINDOW_ID, WINDOW_PID.
open_window() {
  local name=$1 geometry=$2 id="" i
  xev -geometry "$geometry" -name "$name" -event structure >/dev/null 2>&1 &
  WINDOW_PID=$!
  E2E_PIDS+=($WINDOW_PID)
  for i in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n1 || true)
    [[ -n "$id" ]] && break
    sleep 0.05
  done
  [[ -n "$id" ]] || fail "the test's window $name did not appear"
  WINDOW_ID=$id
}

# The region shows only the test's window (white, with the black frame of its inner window):
# that window is on top there.
expect_window() {
  local region=$1 what=$2 w h own
  w=${region%%x*} h=${region#*x} h=${h%%+*}
  own=$(($(colour_pixels "$region" 255 255 255) + $(colour_pixels "$region" 0 0 0)))
  check '[[ $own -eq $((w * h)) ]]' "$what: only $own of $((w * h)) pixels of $region are the window's"
}

# --- Without a window manager: below a window open before it and one opened after.
open_window before 300x200+100+100
before_id=$WINDOW_ID
xdotool windowfocus --sync "$before_id"
start_program /s --root
BACKGROUND_PID=$PROGRAM_PID
wait_for_window >/dev/null
expect_rain 400x300+600+400 "the background beside the windows"
expect_window 280x180+110+110 "the window open before the background"
check '[[ $(xdotool getwindowfocus) == "$before_id" ]]' "the background took the keyboard: $(xdotool getwindowfocus)"
open_window after 200x150+650+100
expect_window 180x130+660+110 "the window opened after the background"
expect_rain 400x200+100+500 "the background after a window opened"

# Keys, clicks and pointer moves are the windows' and the desktop's, not an end.
xdotool mousemove 500 350 key a click 1 mousemove 900 700 key Escape
sleep 1
check 'kill -0 $BACKGROUND_PID' "input ended the background: $(cat "$E2E_TMP/program.log")"
expect_window 280x180+110+110 "the window open before, after a click on the background"

# --- A saver started over it runs (no single-instance lock between them) and ends by a key.
start_program /s
saver_pid=$PROGRAM_PID
sleep 1
check 'kill -0 $saver_pid' "a saver started over the background ended at once: $(cat "$E2E_TMP/program.log")"
xdotool key a
PROGRAM_PID=$saver_pid wait_exit 8
PROGRAM_PID=$BACKGROUND_PID
check 'kill -0 $BACKGROUND_PID' "the saver's end ended the background"
stamp=$(stat -c '%i %Y' "$SETTINGS")

# --- Covered by a window: asleep; uncovered: drawing again.
open_window cover 1024x768+0+0
cover_pid=$WINDOW_PID
sleep 0.5
expect_asleep "$BACKGROUND_PID" "the covered background"
kill "$cover_pid"
wait "$cover_pid" 2>/dev/null || true
expect_rain 400x300+600+400 "the background uncovered"

# --- SIGTERM: the end at once, the settings file as it was (the background only reads it).
kill -TERM "$BACKGROUND_PID"
wait_exit 2
check '[[ $PROGRAM_RC -eq 0 ]]' "SIGTERM: exit code $PROGRAM_RC"
check '[[ $(stat -c "%i %Y" "$SETTINGS") == "$stamp" ]]' "the background rewrote the settings file"

# --- Under a window manager: kept below a window open before it, not moved, not decorated.
openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
open_window managed 300x200+300+200
managed_id=$WINDOW_ID
sleep 0.5
read -r mx my < <(xdotool getwindowgeometry "$managed_id" | awk -F'[ ,]+' '/Position/ {print $3, $4}')
start_program /s --root
BACKGROUND_PID=$PROGRAM_PID
wait_for_window >/dev/null
expect_rain 300x150+0+0 "the background's top-left corner under openbox"
expect_rain 300x200+700+550 "the background under openbox"
expect_window 280x150+$((mx + 10))+$((my + 10)) "the managed window open before the background"
xdotool mousemove 100 700 click 1
sleep 0.5
expect_window 280x150+$((mx + 10))+$((my + 10)) "the managed window after a click on the background"
kill -TERM "$BACKGROUND_PID"
wait_exit 2
check '[[ $PROGRAM_RC -eq 0 ]]' "SIGTERM under openbox: exit code $PROGRAM_RC"
echo "desktop: ok"
