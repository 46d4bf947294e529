#!/usr/bin/env bash
# Font sizes the settings file can hold but no screen can show: the saver at 1920x1080
# starts, draws, stays within a sane amount of memory, and ends on a key. -13 and -1 are
# read as 65523 and 65535 (the size keeps 16 bits). Prints the peak memory of each run, the
# default size 13 first as the reference.
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_start 1920x1080
install_program "$1"

limit_kb=$((300 * 1024))
for size in 13 65535 -13 -1 3000 1080; do
  write_settings "0 0 0" "Fixedsys" "$size 1" "255 255 255" "0 128 0" "0 0 0" "5 1 1" "endMusic" "endPictures"
  start_program /s
  wait_for_window >/dev/null
  sleep 1.5
  check 'kill -0 $PROGRAM_PID' "size $size: the saver ended by itself: $(cat "$E2E_TMP/program.log")"
  peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$PROGRAM_PID/status")
  echo "size $size: peak resident memory $((peak_kb / 1024)) MB"
  check '[[ $peak_kb -lt $limit_kb ]]' "size $size: peak resident memory $((peak_kb / 1024)) MB"
  xdotool key a
  wait_exit 10
  check '[[ $PROGRAM_RC -eq 0 ]]' "size $size: exit code $PROGRAM_RC: $(cat "$E2E_TMP/program.log")"
done
echo "font_sizes: ok"
