#!/usr/bin/env bash
# The saver inside a window of another program, as a screen-saver daemon runs it: it draws
# into that window at the window's size, follows a resize, ends with the window or on
# SIGTERM (the first copy rewriting the settings file either way, the others leaving it to
# that one), and no copy locks another or the dialog out.
source "$(dirname "$0")/lib/xvfb.sh"
DESTROY_UNDER_GRAB="$(dirname "$1")/tests/destroy-under-grab"
VISUAL_WINDOW="$(dirname "$1")/tests/visual-window"
[[ -x $DESTROY_UNDER_GRAB && -x $VISUAL_WINDOW ]] || fail "build the test tools first: $DESTROY_UNDER_GRAB $VISUAL_WINDOW"
xvfb_start 1024x768
install_program "$1"
# Yellow heads: the test's own windows are white, and a head must not pass for one.
write_settings "0 0 0" "Fixedsys" "13 1" "255 255 0" "0 128 0" "0 0 120" "1 1 1" "endMusic" "endPictures"
BACK="0 0 120"
HEAD="255 255 0"

# A plain window of a small X client, standing in for the daemon's: sets HOST_ID, HOST_PID.
make_host_window() {
  local name=$1 geometry=$2 i id=""
  xev -geometry "$geometry" -name "$name" -event structure >/dev/null 2>&1 &
  HOST_PID=$!
  E2E_PIDS+=($HOST_PID)
  for i in $(seq 1 100); do
    id=$(xdotool search --name "^$name\$" 2>/dev/null | head -n1 || true)
    [[ -n "$id" ]] && break
    sleep 0.05
  done
  [[ -n "$id" ]] || fail "the test's window $name did not appear"
  HOST_ID=$(printf '0x%x' "$id")
}

# The program's window inside the given window, once it is there with the given size:
# prints "id x y" (x, y: its top-left corner on the screen).
wait_for_child() {
  local parent=$1 size=$2 i line=""
  for i in $(seq 1 100); do
    line=$(xwininfo -id "$parent" -children 2>/dev/null | grep '"veltra-tarnith"' | head -n1 || true)
    if [[ $line =~ (0x[0-9a-f]+).*\)\ +${size}\+[-0-9]+\+[-0-9]+\ +\+(-?[0-9]+)\+(-?[0-9]+) ]]; then
      echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]}"
      return 0
    fi
    sleep 0.05
  done
  fail "no ${size} window of the program inside $parent: '$line' $(cat "$E2E_TMP/program.log")"
}

# No window of the program that made the given window is a viewable top-level window.
check_no_top_level() {
  local ids
  ids=$(top_level_windows_of "$1")
  check '[[ -z $ids ]]' "the program shows a top-level window of its own: $ids"
}

inode() { stat -c %i "$SETTINGS"; }

# A pixel of the saver's window: background, a shade of the rain, a head, or a head glyph's
# edge (yellow blended over the background: red = green, blue = 120 x (255 - red) / 255).
saver_pixel() {
  [[ $1 == "$BACK" || $1 == "0 "* || $1 == "$HEAD" ]] && return 0
  local r g b
  read -r r g b <<<"$1"
  ((r == g && b - 120 * (255 - r) / 255 >= -2 && b - 120 * (255 - r) / 255 <= 2))
}

# --- Ids the program cannot use end it at once, without a window and without the file.
before=$(inode)
for args in "/s --window-id 0x1fffff0" "/s --window-id nowindow" "/s -window-id"; do
  run_to_end 10 $args
  check '[[ $PROGRAM_RC -eq 0 ]]' "'$args': exit code $PROGRAM_RC"
  check '[[ $(inode) == "$before" ]]' "'$args' rewrote the settings file"
done

# --- A stand-alone dialog holds the single-instance lock; the daemon's copies run anyway.
start_program /c
wait_for_window >/dev/null
DIALOG_PID=$PROGRAM_PID

make_host_window host-a 400x300+50+60
host=$HOST_ID host_pid=$HOST_PID
start_program /s --window-id "$host"
read -r child x y < <(wait_for_child "$host" 400x300)
check_no_top_level "$child"
expect_rain "400x300+$x+$y" "the first copy"
# Its window covers the whole inside, above the client's own subwindow (at +10+10).
for at in "0 0" "15 15" "399 299"; do
  read -r dx dy <<<"$at"
  got=$(pixel $((x + dx)) $((y + dy)))
  check 'saver_pixel "$got"' "pixel $at of the embedded window is '$got', not the saver's"
done

# A second copy by the daemon's variable, into another window, alongside the first.
make_host_window host-b 200x100+600+500
host2=$HOST_ID host2_pid=$HOST_PID
first_pid=$PROGRAM_PID
XSCREENSAVER_WINDOW=$host2 start_program /s
second_pid=$PROGRAM_PID
read -r child2 x2 y2 < <(wait_for_child "$host2" 200x100)
check_no_top_level "$child2"
check 'kill -0 $first_pid' "the first copy ended when the second started"
sleep 0.5
expect_rain "200x100+$x2+$y2" "the second copy"
check 'kill -0 $DIALOG_PID' "the dialog ended"

# --- Parents of another visual than the root's, as a daemon's settings panel makes for its
# preview: the rain shows in them (a child of another visual, or with another visual's
# colormap, is refused). A parent nothing can be drawn in: one line on stderr, and the copy
# ends at once instead of drawing nothing.
visual_copies=()
for kind in "24 250x150+20+400" "32 250x150+300+400" "input-only 100x100+600+300"; do
  read -r depth geometry <<<"$kind"
  coproc VISUAL { exec "$VISUAL_WINDOW" $depth $geometry; }
  E2E_PIDS+=($VISUAL_PID)
  read -r parent visual <&"${VISUAL[0]}" || fail "no window of the $depth visual"
  XSCREENSAVER_WINDOW=$parent start_program /s
  if [[ $depth == input-only ]]; then
    wait_exit 2
    check '[[ $PROGRAM_RC -ne 0 ]]' "the copy in a window it cannot draw in ended with $PROGRAM_RC"
    lines=$(grep -c "cannot make a window inside window $parent.*BadMatch" "$E2E_TMP/program.log" || true)
    check '[[ $lines -eq 1 && $(wc -l <"$E2E_TMP/program.log") -eq 1 ]]' \
      "not one line on the error: $(cat "$E2E_TMP/program.log")"
  else
    read -r _ vx vy < <(wait_for_child "$parent" 250x150)
    expect_rain "250x150+$vx+$vy" "in a parent of the $depth-bit visual $visual"
    check '[[ ! -s $E2E_TMP/program.log ]]' "the copy in the $depth-bit parent printed: $(cat "$E2E_TMP/program.log")"
    visual_copies+=($PROGRAM_PID)
  fi
  kill "$VISUAL_PID"
  wait "$VISUAL_PID" 2>/dev/null || true
done
for pid in "${visual_copies[@]}"; do
  PROGRAM_PID=$pid
  wait_exit 2
done
PROGRAM_PID=$second_pid

# --- A resize of the parent: the program's window and its drawing follow.
xdotool windowsize "$host" 600 200
read -r child x y < <(wait_for_child "$host" 600x200)
sleep 1
# The part that is new on the right: the field was laid out again at the new size.
expect_rain "200x200+$((x + 400))+$y" "after the resize, the new part"
got=$(pixel $((x + 599)) $((y + 199)))
check 'saver_pixel "$got"' "after the resize the corner (599,199) is '$got'"

# --- SIGTERM, as the daemon stops a copy: gone within a second. The second copy follows the
# first, which plays the music and keeps the settings file: it leaves the file alone.
before=$(inode)
kill -TERM "$second_pid"
PROGRAM_PID=$second_pid
wait_exit 1
check '[[ $PROGRAM_RC -eq 0 ]]' "exit code $PROGRAM_RC after SIGTERM"
check '[[ $(inode) == "$before" ]]' "a following copy rewrote the settings file"

# --- The parent window goes: the first copy rewrites the file and is gone within a second.
XSCREENSAVER_WINDOW=$host2 start_program /s
third_pid=$PROGRAM_PID
wait_for_child "$host2" 200x100 >/dev/null
kill "$host_pid"
PROGRAM_PID=$first_pid
wait_exit 1
check '[[ $PROGRAM_RC -eq 0 ]]' "exit code $PROGRAM_RC after the window went"
check '[[ $(inode) != "$before" ]]' "the settings file was not rewritten when the window went"
check 'kill -0 $third_pid' "the other copy ended with the first one's window"

# --- With the first copy gone, the follower takes over the file: SIGTERM rewrites it.
sleep 2
before=$(inode)
kill -TERM "$third_pid"
PROGRAM_PID=$third_pid
wait_exit 1
check '[[ $(inode) != "$before" ]]' "the copy left alone did not take over the settings file"
# --- No settings file: under a daemon no box can be seen or answered, so the default file
# is written at once, the text goes to the daemon's log, and the copy runs.
rm "$SETTINGS"
XSCREENSAVER_WINDOW=$host2 start_program /s
read -r child2 _ _ < <(wait_for_child "$host2" 200x100)
for i in $(seq 1 40); do
  [[ -s $SETTINGS ]] && break
  sleep 0.05
done
check '[[ -s $SETTINGS ]]' "no default settings file under the daemon"
check_no_top_level "$child2"
check 'grep -q "VeltraTarnith.dat.*not found" "$E2E_TMP/program.log"' "the missing file is not in the log"
kill "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true

# --- Music under the daemon: with no input watch, the tracks still follow one another, and
# SIGTERM leaves the list starting at the track that was playing.
music="$E2E_TMP/music"
mkdir -p "$music"
sox -n -r 22050 -c 1 "$music/a.wav" synth 0.3 sine 440 vol 0.02
sox -n -r 22050 -c 1 "$music/b.ogg" synth 60 sine 660 vol 0.02
write_settings "0 0 1" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 120" "1 1 1" \
  "$music/a.wav" "$music/b.ogg" "endMusic" "endPictures"
XSCREENSAVER_WINDOW=$host2 start_program /s
wait_for_child "$host2" 200x100 >/dev/null
sleep 1.5
kill -TERM "$PROGRAM_PID"
wait_exit 1
check '[[ $PROGRAM_RC -eq 0 ]]' "exit code $PROGRAM_RC after SIGTERM with music"
section=$(sed -n '8,$p' "$SETTINGS" | tr -d '\r' | sed '/^endMusic$/q' | xargs -n1 basename | paste -sd' ')
check '[[ $section == "b.ogg a.wav endMusic" ]]' "music section written as: $section"

# --- The window goes while the server holds a put of the program's unread (another client
# has it grabbed): the put is answered with an error instead of its completion, and the
# program still ends within a second.
make_host_window host-c 200x100+300+300
XSCREENSAVER_WINDOW=$HOST_ID start_program /s
wait_for_child "$HOST_ID" 200x100 >/dev/null
sleep 0.5
"$DESTROY_UNDER_GRAB" "$HOST_ID" 200 || fail "could not destroy the test's window under a grab"
wait_exit 1
check '[[ $PROGRAM_RC -eq 0 ]]' "exit code $PROGRAM_RC after the window went under a grab"

kill "$host2_pid" "$DIALOG_PID"
echo "window_id: ok"
