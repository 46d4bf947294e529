#!/usr/bin/env bash
# The settings file on the real executable: a first start without it, in either mode, shows
# the information box, and once that is answered the default file is written.
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_start 1024x768
install_program "$1"

expected="$E2E_TMP/expected.dat"
printf '%s\r\n' "0 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "1 1 1" "endMusic" "endPictures" \
  >"$expected"

# Waits for the information box and answers it with Return.
answer_information_box() {
  local i id=""
  for i in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --pid "$PROGRAM_PID" --name '^Information$' 2>/dev/null | head -n1 || true)
    [[ -n "$id" ]] && break
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "program ended before its information box: $(cat "$E2E_TMP/program.log")"
    sleep 0.05
  done
  [[ -n "$id" ]] || fail "no information box appeared"
  # The box waits for its answer before the file is written.
  check '[[ ! -e $SETTINGS ]]' "the settings file was written before the box was answered"
  xdotool windowfocus --sync "$id"
  xdotool key --clearmodifiers Return
}

wait_for_file() {
  local i
  for i in $(seq 1 100); do
    [[ -s $SETTINGS ]] && return 0
    sleep 0.05
  done
  fail "no settings file after the box was answered"
}

for arg in /s /c ""; do
  rm -f "$SETTINGS"
  if [[ -z "$arg" ]]; then start_program; else start_program "$arg"; fi
  answer_information_box
  wait_for_file
  check 'cmp -s "$SETTINGS" "$expected"' "'$arg': the default file differs: $(od -c "$SETTINGS" | head -20)"
  # The program runs on with the defaults.
  wait_for_window >/dev/null
  check 'kill -0 $PROGRAM_PID' "'$arg': the program ended after writing the defaults"
  kill "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
  check '[[ -z $(ls "$PROG_DIR" | grep -v -e "^veltra-tarnith$" -e "^veltra-tarnith-qt.so$" -e "^veltra-fonts.conf$" -e "^VeltraTarnith.dat$") ]]' \
    "'$arg': files left beside the program: $(ls "$PROG_DIR")"
done
echo "settings: ok"
