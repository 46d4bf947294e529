#!/usr/bin/env bash
# The stand-alone saver on two monitors: a window on each, each showing the code rain, and
# input on the other monitor ends the saver as input on the main one does.
source "$(dirname "$0")/lib/xvfb.sh"
# One X screen split into two monitors (the server never resets, so the split stays).
xvfb_start 2560x800
xrandr --setmonitor LEFT 1280/338x800/211+0+0 screen >/dev/null
xrandr --setmonitor RIGHT 1280/338x800/211+1280+0 none >/dev/null
install_program "$1"
write_settings "0 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 120" "1 1 1" "endMusic" "endPictures"

# Waits until the program shows a window on each monitor; prints "id x y w h" per window.
wait_for_two_windows() {
  local i ids="" id
  for i in $(seq 1 200); do
    ids=$(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null || true)
    [[ $(wc -w <<<"$ids") -ge 2 ]] && break
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the saver ended: $(cat "$E2E_TMP/program.log")"
    sleep 0.05
  done
  for id in $ids; do
    xdotool getwindowgeometry "$id" |
      awk -v id="$id" '/Position/ {split($2, p, ",")} /Geometry/ {split($2, g, "x")} END {print id, p[1], p[2], g[1], g[2]}'
  done
}

inode() { stat -c %i "$SETTINGS"; }

for ending in key pointer; do
  xdotool mousemove 1900 400
  start_program /s
  windows=$(wait_for_two_windows | sort -k2 -n)
  check '[[ $(wc -l <<<"$windows") -eq 2 ]]' "expected two windows, got: $windows"
  left=$(sed -n 1p <<<"$windows") right=$(sed -n 2p <<<"$windows")
  check '[[ ${left#* } == "0 0 1280 800" ]]' "left window: $left"
  check '[[ ${right#* } == "1280 0 1280 800" ]]' "right window: $right"
  sleep 1
  # Each monitor shows its own code rain over the background.
  for region in 1280x800+0+0 1280x800+1280+0; do
    body=$(colour_pixels "$region" 0 128 0)
    back=$(colour_pixels "$region" 0 0 120)
    check '[[ $body -ge 100 && $back -gt $((1280 * 400)) ]]' "$region: $body rain and $back background pixels"
  done

  before=$(inode)
  if [[ $ending == key ]]; then
    # The keyboard on the right monitor's window.
    xdotool windowfocus --sync "${right%% *}"
    sleep 0.2
    check 'kill -0 $PROGRAM_PID' "moving the focus between the saver's own windows ended it"
    xdotool key space
  else
    xdotool mousemove 1910 400
  fi
  wait_exit 5
  check '[[ $PROGRAM_RC -eq 0 ]]' "exit code $PROGRAM_RC after input by $ending"
  check '[[ $(inode) != "$before" ]]' "the settings file was not rewritten after input by $ending"
done
echo "monitors: ok"
