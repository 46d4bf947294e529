#!/usr/bin/env bash
# The Windows saver under wine: /s shows the code rain; a key shows "SYSTEM FAILED" and ends
# it with the settings file rewritten; without a settings file the information box comes
# first and the default file is written byte for byte; /p draws into a window it is given.
source "$(dirname "$0")/../lib/xvfb.sh"
source "$(dirname "$0")/../lib/wine.sh"
xvfb_start 1024x768
wine_start
install_scr "$1"

expected="$E2E_TMP/expected.dat"
SETTINGS="$expected" write_settings

# --- Without a settings file: the box, then the defaults, then the rain.
rm -f "$SETTINGS"
start_scr /s
box=$(wait_for_scr_window Information)
check '[[ ! -e $SETTINGS ]]' "the settings file was written before the box was answered"
xdotool windowfocus --sync "$box" key --clearmodifiers Return
for i in $(seq 1 100); do
  [[ -s $SETTINGS ]] && break
  sleep 0.05
done
check 'cmp -s "$SETTINGS" "$expected"' "the default file differs: $(od -c "$SETTINGS" | head -20)"

# --- The rain: the font colour and the white heads on the black background.
wait_for_scr_window "Veltra Tarnith" >/dev/null
wait_for_scr_rain "the saver"
check '(( $(colour_pixels 1024x768+0+0 255 255 255) > 20 ))' "no white heads in the rain"

# --- A key: the box in the middle of the screen, then the end, the file rewritten.
stamp="$E2E_TMP/stamp"
touch -d '2 seconds ago' "$stamp"
touch -d '1 minute ago' "$SETTINGS"
xdotool key a
seen=0
for i in $(seq 1 40); do
  # The box's outline is a horizontal line in the font colour across the middle.
  if (($(colour_pixels 300x40+362+364 0 128 0) > 150)); then
    seen=1
    break
  fi
  sleep 0.05
done
((seen)) || fail "no SYSTEM FAILED box after the key"
wait_exit 15
check '[[ $SETTINGS -nt $stamp ]]' "the settings file was not rewritten at the end"
check 'cmp -s "$SETTINGS" "$expected"' "the rewritten file differs: $(od -c "$SETTINGS" | head -20)"

# Runs the saver with /p in the preview host's window for 3 s, then closes that window:
# sets HELPER_RC (0: the saver ended with it) and PREVIEW_LOG.
run_preview() {
  local stop="$E2E_TMP/stop-preview" i
  PREVIEW_LOG="$E2E_TMP/preview.log"
  rm -f "$stop"
  wine "$helper" "$(winepath -w "$PROGRAM")" "$(winepath -w "$stop")" >"$PREVIEW_LOG" 2>&1 &
  HELPER_PID=$!
  E2E_PIDS+=($HELPER_PID)
  wait_for_scr_window "Preview host" "$HELPER_PID" >/dev/null
  for i in $(seq 1 100); do
    pgrep -f 'VeltraTarnith.scr /p' >/dev/null && break
    sleep 0.1
  done
  sleep 3
  touch "$stop"
  for i in $(seq 1 200); do
    kill -0 "$HELPER_PID" 2>/dev/null || break
    sleep 0.1
  done
  HELPER_RC=0
  wait "$HELPER_PID" || HELPER_RC=$?
}

# The saver's window fills the preview host's (it was there when the host closed).
check_preview_child() {
  local inside
  inside=$(sed -nE 's/^inside ([0-9]+x[0-9]+).*/\1/p' "$PREVIEW_LOG")
  check 'grep -q "^child VeltraTarnithSaver $inside of another process" "$PREVIEW_LOG"' \
    "$1: no saver window filling the given one: $(cat "$PREVIEW_LOG")"
}

# --- /p: the rain inside a window of another program, which nothing is written for.
helper="$(dirname "$1")/tests/preview_host.exe"
rm -f "$SETTINGS"
# wine does not show what a process draws into a child window of another process's window,
# so the preview's pixels are not seen here: its window, its size and its end are.
run_preview
check '[[ $HELPER_RC -eq 0 ]]' "/p: the saver did not end with its window: $(cat "$PREVIEW_LOG")"
check_preview_child "/p"
check '[[ ! -e $SETTINGS ]]' "/p: a settings file was written"
check '[[ -z $(ls "$PROG_DIR" | grep -v -e "^VeltraTarnith.scr$") ]]' "/p: files left beside the program: $(ls "$PROG_DIR")"

# --- /p with a slide show that has no picture: nothing to show is no end of the preview,
# which keeps its window (in the background colour) until the host closes it.
write_settings "1 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "1 1 1" "endMusic" "endPictures"
cp "$SETTINGS" "$E2E_TMP/slides.dat"
run_preview
check '[[ $HELPER_RC -eq 0 ]]' "/p, no picture: the saver did not end with its window: $(cat "$PREVIEW_LOG")"
check_preview_child "/p, no picture"
check 'cmp -s "$SETTINGS" "$E2E_TMP/slides.dat"' "/p, no picture: the settings file changed"
echo "windows saver: ok"
