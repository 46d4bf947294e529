#!/usr/bin/env bash
# How the saver ends: a termination signal while a box is up (the box goes, the program ends
# at once, the file is left as a close leaves it), or in the exit box's second, and the display
# going away under it (the X server killed, then the Wayland compositor: the program ends and
# the settings file is still rewritten, the music list starting at the track that played).
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_start 1024x768
XVFB_PID=${E2E_PIDS[-1]}
install_program "$1"
DEFAULTS=("0 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "1 1 1" "endMusic" "endPictures")

# Until a box with this caption is on the screen.
wait_for_box() {
  local i
  for i in $(seq 1 200); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended before its '$1' box: $(cat "$E2E_TMP/program.log")"
    sleep 0.05
  done
  fail "no '$1' box appeared"
}

# Sends the signal; the program must be gone within two seconds (it took ten minutes and an
# OK before), its box with it.
end_by() {  # SIGNAL WHAT
  local start
  start=$(date +%s%N)
  kill -"$1" "$PROGRAM_PID"
  wait_exit 2
  END_MS=$((($(date +%s%N) - start) / 1000000))
  echo "$2: ended $END_MS ms after SIG$1 (read every 50 ms)"
  check '[[ $PROGRAM_RC -eq 0 ]]' "$2: exit code $PROGRAM_RC"
  check '! xdotool search --onlyvisible --name "^(Information|Veltra Tarnith)\$" >/dev/null 2>&1' \
    "$2: a box is still on the screen"
}

# --- No settings file: SIGTERM while "not found" is up. The defaults are written, as the box
# says they will be.
rm -f "$SETTINGS"
start_program /s
wait_for_box Information
end_by TERM "not found box"
check 'cmp -s "$SETTINGS" <(printf "%s\r\n" "${DEFAULTS[@]}")' "the file is not the default one: $(cat -A "$SETTINGS")"

# --- A number that is none: SIGINT while its error box is up; the damaged file is left as it
# was, for the dialog to mend.
write_settings "0 0 0" "Fixedsys" "13 x" "255 255 255" "0 128 0" "0 0 0" "1 1 1" "endMusic" "endPictures"
cp "$SETTINGS" "$E2E_TMP/bad-number.dat"
start_program /s
wait_for_box "Veltra Tarnith"
end_by INT "bad number box"
check 'cmp -s "$SETTINGS" "$E2E_TMP/bad-number.dat"' "the damaged file was changed"

# --- The exit rewrite refused (the file turned into a FIFO meanwhile: "File access denied"):
# SIGHUP while that box is up.
write_settings "${DEFAULTS[@]}"
xdotool mousemove 300 300
start_program /s
wait_for_window >/dev/null
sleep 0.5
rm "$SETTINGS"
mkfifo "$SETTINGS"
xdotool key a
wait_for_box "Veltra Tarnith"
end_by HUP "File access denied box"
check '[[ -p $SETTINGS ]]' "the FIFO was replaced"
rm "$SETTINGS"

# --- Input ends the saver: the "SYSTEM FAILED" box stays its second while the loop runs on,
# the file (removed meanwhile) written again before it. Left alone, the program ends after the
# second; SIGTERM in that second ends it at once.
for how in hold TERM; do
  write_settings "${DEFAULTS[@]}"
  start_program /s
  wait_for_window >/dev/null
  sleep 0.5
  rm "$SETTINGS"
  start=$(date +%s%N)
  xdotool key a
  sleep 0.3
  check 'kill -0 "$PROGRAM_PID" 2>/dev/null' "exit box ($how): the program did not hold the box"
  check '[[ -f $SETTINGS ]]' "exit box ($how): the file was not written before the hold"
  if [[ $how == TERM ]]; then
    end_by TERM "exit box's second"
    # A sleeping loop would answer only at the second's end, 700 ms later.
    check '[[ $END_MS -lt 500 ]]' "exit box: SIGTERM answered only after $END_MS ms"
  else
    wait_exit 3
    ms=$((($(date +%s%N) - start) / 1000000))
    echo "exit box: the program ended ${ms} ms after the key (read every 50 ms)"
    check '[[ $ms -ge 1000 ]]' "exit box: held only ${ms} ms"
    check '[[ $PROGRAM_RC -eq 0 ]]' "exit box: exit code $PROGRAM_RC"
  fi
  check 'cmp -s "$SETTINGS" <(printf "%s\r\n" "${DEFAULTS[@]}")' "exit box ($how): the file is $(cat -A "$SETTINGS")"
done

# --- The X server goes: the saver ends, and the list starts at the track that played.
music="$E2E_TMP/music"
mkdir -p "$music"
sox -n -r 22050 -c 1 "$music/a.wav" synth 0.3 sine 440 vol 0.02
sox -n -r 22050 -c 1 "$music/b.ogg" synth 60 sine 660 vol 0.02
section() { sed -n '8,$p' "$SETTINGS" | tr -d '\r' | sed '/^endMusic$/q' | xargs -n1 basename | paste -sd' '; }
write_settings "0 0 1" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 120" "1 1 1" \
  "$music/a.wav" "$music/b.ogg" "endMusic" "endPictures"
start_program /s
wait_for_window >/dev/null
sleep 1.5
kill -TERM "$XVFB_PID"
wait_exit 2
check '[[ $(section) == "b.ogg a.wav endMusic" ]]' "X server gone: music section written as: $(section)"

# --- The compositor goes: the file is rewritten all the same (here the music plays no track
# under the compositor, so the rewrite is told by the file's time).
if command -v sway >/dev/null; then
  source "$(dirname "$0")/lib/sway.sh"
  sway_start
  SWAY_PID=${E2E_PIDS[-1]}
  write_settings "${DEFAULTS[@]}"
  start_program /s
  sleep 1.5
  kill -0 "$PROGRAM_PID" 2>/dev/null || fail "no saver on the compositor: $(cat "$E2E_TMP/program.log")"
  touch -d 2001-01-01 "$SETTINGS"
  kill -TERM "$SWAY_PID"
  wait_exit 2
  check '[[ $(stat -c %Y "$SETTINGS") -gt 978307200 ]]' "compositor gone: the settings file was not rewritten"
fi
echo "saver_end: ok"
