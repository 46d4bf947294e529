#!/usr/bin/env bash
# The input watch on the real executable: what ends the saver and what does not, the
# SYSTEM FAILED box during the one-second pause, the settings file rewritten at exit, and
# the termination signals that close it like a close.
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_start 1024x768
install_program "$1"

# Fixtures: three short tracks and two pictures (code emulation only checks they exist).
MEDIA="$E2E_TMP/media"
mkdir -p "$MEDIA"
for t in 1 2 3; do sox -n -r 8000 -c 1 "$MEDIA/track$t.wav" trim 0 0.3 2>/dev/null; done
: >"$MEDIA/one.bmp"
: >"$MEDIA/two.bmp"

FONT_RGB="255 160 0"
BACK_RGB="0 0 96"
SETTINGS_HEAD=("0 0 0" "Fixedsys" "13 1" "255 255 255" "$FONT_RGB" "$BACK_RGB" "1 1 1")
MUSIC=("$MEDIA/track1.wav" "$MEDIA/track2.wav" "$MEDIA/track3.wav")
PICTURES=("$MEDIA/one.bmp" "$MEDIA/two.bmp")

# A settings file with the lists above and one missing entry in each; music on when asked
# (it costs a player start, so only a few runs play).
write_watch_settings() {
  SETTINGS_HEAD[0]="0 0 ${MUSIC_ON:-0}"
  write_settings "${SETTINGS_HEAD[@]}" "${MUSIC[@]}" "$MEDIA/gone.wav" endMusic \
    "$MEDIA/gone.bmp" "${PICTURES[@]}" endPictures
}

now_ms() { date +%s%3N; }

# Starts the saver with the pointer at (300, 300); the window is up when it returns.
start_saver() {
  write_watch_settings
  xdotool mousemove 300 300
  start_program /s
  wait_for_window >/dev/null
  sleep 0.25  # past the start-up: the first activation is behind us
}

expect_running() {
  sleep "$1"
  check 'kill -0 $PROGRAM_PID 2>/dev/null' "$2: the saver ended ($(cat "$E2E_TMP/program.log"))"
}

# After an input: the program ends with exit code 0, no sooner than the one-second pause.
expect_exit_after_pause() {
  local what=$1 started=$2
  wait_exit 8
  local elapsed=$(($(now_ms) - started))
  check '[[ $PROGRAM_RC -eq 0 ]]' "$what: exit code $PROGRAM_RC"
  check '[[ $elapsed -ge 950 ]]' "$what: ended after ${elapsed} ms, before the one-second pause"
}

# "r g b" of one pixel of a screenshot.
shot_pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n 2p | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/'
}

# The number of pixels of one colour in a region of a screenshot.
colour_count() {
  local file=$1 geometry=$2 rgb=$3
  convert "$file" -crop "$geometry" +repage -depth 8 -format %c histogram:info:- |
    awk -v want="($(tr ' ' ',' <<<"$rgb"))" '{ gsub(/ /, "", $2) } $2 == want { n += $1 } END { print n + 0 }'
}

# The settings part unchanged, missing entries gone, the music list a rotation of the
# tracks (the one playing first) and the picture list in order (code emulation).
check_rewritten() {
  local what=$1
  local total crlf
  total=$(wc -l <"$SETTINGS")
  crlf=$(grep -c $'\r$' "$SETTINGS" || true)
  check '[[ $total -gt 0 && $crlf -eq $total ]]' "$what: $crlf of $total settings lines end in CR LF"
  local -a lines
  mapfile -t lines < <(sed 's/\r$//' "$SETTINGS")
  local expected_head actual_head
  expected_head=$(printf '%s\n' "${SETTINGS_HEAD[@]}")
  actual_head=$(printf '%s\n' "${lines[@]:0:7}")
  check '[[ $actual_head == "$expected_head" ]]' "$what: the settings lines changed: $actual_head"
  local music=("${lines[@]:7:3}") rotated=0 k
  for k in 0 1 2; do
    local rotation=("${MUSIC[@]:k}" "${MUSIC[@]:0:k}")
    [[ "${music[*]}" == "${rotation[*]}" ]] && rotated=1
  done
  check '[[ $rotated == 1 ]]' "$what: the music list is no rotation of the tracks: ${music[*]}"
  echo "$what: rewritten, music list from $(basename "${music[0]}")"
  local rest
  rest=$(printf '%s\n' "${lines[@]:10}")
  check '[[ $rest == "$(printf "%s\n" endMusic "${PICTURES[@]}" endPictures)" ]]' "$what: the lists end as: $rest"
}

# --- Pointer: moves of up to 5 pixels from the start keep it running, the wheel too; 6 end it.
MUSIC_ON=1 start_saver
xdotool mousemove 305 305
expect_running 0.3 "a move to 5,5"
xdotool mousemove 295 295
expect_running 0.3 "a move to -5,-5"
xdotool click 4 click 5
expect_running 0.3 "the wheel"
started=$(now_ms)
xdotool mousemove 306 300
sleep 0.4
screenshot "$E2E_TMP/pause.png"
expect_exit_after_pause "a move of 6 pixels" "$started"
check_rewritten "after the pointer move"

# The box during the pause: outline in the font colour, inside the background, the text in
# the middle (client 1024x768: box 437,370 - 587,398, text top 374).
for xy in "437 380" "586 380" "500 370" "500 397"; do
  got=$(shot_pixel "$E2E_TMP/pause.png" $xy)
  check '[[ $got == "$FONT_RGB" ]]' "box outline at $xy is $got"
done
for xy in "438 371" "585 396" "440 385" "500 372"; do
  got=$(shot_pixel "$E2E_TMP/pause.png" $xy)
  check '[[ $got == "$BACK_RGB" ]]' "box inside at $xy is $got"
done
text_pixels=$(colour_count "$E2E_TMP/pause.png" 130x19+447+374 "$FONT_RGB")
check '[[ $text_pixels -ge 200 ]]' "the text cell holds $text_pixels pixels in the font colour"
above_text=$(colour_count "$E2E_TMP/pause.png" 148x3+438+371 "$BACK_RGB")
check '[[ $above_text -eq 444 ]]' "between outline and text: $above_text of 444 pixels in the background colour"

# --- A key, a modifier alone, and a left or right click end it (the other keys and
# buttons differ only in Qt's translation, covered by the hook's tests).
for key in a Shift_L; do
  # The release of a key pressed before the saver had the keyboard (the Return that
  # answered a box) is not input; the key's next press is.
  xdotool keydown "$key"
  start_saver
  xdotool keyup "$key"
  expect_running 1.3 "the release of $key pressed before the start"
  started=$(now_ms)
  xdotool key "$key"
  expect_exit_after_pause "key $key" "$started"
  check_rewritten "after key $key"
done
for button in 1 3; do
  start_saver
  started=$(now_ms)
  xdotool click "$button"
  expect_exit_after_pause "button $button" "$started"
done

# --- Switching to another window ends it (no window manager here: move the focus).
xmessage -name veltra-other -geometry 120x40+10+10 other &
OTHER_PID=$!
E2E_PIDS+=($OTHER_PID)
other=""
for _ in $(seq 1 100); do
  other=$(xdotool search --classname veltra-other 2>/dev/null | head -n1 || true)
  [[ -n "$other" ]] && break
  sleep 0.05
done
check '[[ -n $other ]]' "the other window did not appear"
start_saver
started=$(now_ms)
xdotool windowfocus "$other"
expect_exit_after_pause "focus to another window" "$started"
kill "$OTHER_PID"
wait "$OTHER_PID" 2>/dev/null || true

# --- Termination signals close it like a close: no box, file rewritten, exit code 0. SIGUSR1
# (a locker's "reset") and SIGPIPE (a reader of its output gone) end nothing.
for signal in TERM INT HUP QUIT USR2 ALRM; do
  if [[ $signal == TERM ]]; then MUSIC_ON=1 start_saver; else start_saver; fi
  if [[ $signal == QUIT ]]; then
    kill -s USR1 "$PROGRAM_PID"
    kill -s PIPE "$PROGRAM_PID"
    expect_running 0.5 "SIGUSR1 and SIGPIPE"
  fi
  started=$(now_ms)
  kill -s "$signal" "$PROGRAM_PID"
  wait_exit 5
  elapsed=$(($(now_ms) - started))
  check '[[ $PROGRAM_RC -eq 0 ]]' "SIG$signal: exit code $PROGRAM_RC"
  check '[[ $elapsed -lt 900 ]]' "SIG$signal: took ${elapsed} ms (the box pause ran?)"
  check_rewritten "after SIG$signal"
done

# --- A rewrite that fails: its error box stays up whatever input comes (the box's own loop
# does not pass the watch), and once it is dismissed the window closes all the same.
start_saver
rm "$SETTINGS"
mkdir "$SETTINGS"
xdotool key a
expect_running 1.6 "the failed rewrite's error box"
windows=$(xdotool search --onlyvisible --pid "$PROGRAM_PID" | wc -l)
check '[[ $windows -ge 2 ]]' "no error box over the saver ($windows windows)"
xdotool key a sleep 0.2 mousemove 10 10 click 1
expect_running 0.5 "input while the error box is up"
xdotool key Return
wait_exit 5
check '[[ $PROGRAM_RC -eq 0 ]]' "after the failed rewrite: exit code $PROGRAM_RC"
rmdir "$SETTINGS"

# --- The dialog has no input watch: keys and moves leave it open.
write_watch_settings
start_program /c
wait_for_window >/dev/null
xdotool mousemove 10 10 key a
expect_running 0.5 "the dialog after a key and a move"
kill "$PROGRAM_PID"
wait_exit 5
check '[[ $PROGRAM_RC -eq 0 ]]' "dialog SIGTERM: exit code $PROGRAM_RC"
echo "input_watch: ok"
