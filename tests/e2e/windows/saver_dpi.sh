#!/usr/bin/env bash
# The Windows saver under wine at 100 % and 200 % (LogPixels 96 and 192): the font height is
# in logical pixels, so the rain's glyph cells (its row pitch) are 13 and 26 device pixels tall.
source "$(dirname "$0")/../lib/xvfb.sh"
source "$(dirname "$0")/../lib/wine.sh"
xvfb_start 1024x768
wine_start
install_scr "$1"
SHOT="python3 $(dirname "$0")/../lib/shot.py"

for dpi in 96 192; do
  write_settings "0 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 96" "1 1 1" "endMusic" "endPictures"
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -w
  start_scr /s
  wait_for_scr_window "Veltra Tarnith" >/dev/null
  wait_for_scr_rain "at $dpi dots an inch"
  sleep 1
  for i in 1 2 3; do
    screenshot "$E2E_TMP/rain-$dpi-$i.png"
    sleep 0.3
  done
  pitch=$($SHOT pitch 0 0 96 "$E2E_TMP"/rain-$dpi-*.png)
  echo "glyph cells at $dpi dots an inch: $pitch px"
  check '[[ $pitch -eq $((13 * dpi / 96)) ]]' "at $dpi dots an inch the glyph cells are $pitch px, not $((13 * dpi / 96))"
  xdotool key a
  wait_exit 15
done
echo "saver_dpi: ok"
