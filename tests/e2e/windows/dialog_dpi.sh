#!/usr/bin/env bash
# The Windows settings dialog at 150 % and 200 % under wine (LogPixels 144 and 192): the
# window's inside is 1.5 / 2 times 632 x 446, the preview fills its scaled place, the colour
# swatches sit at their scaled places, and Esc closes it. (At 96 dialog.sh checks the
# layout's own size.) With VELTRA_SHOTS set to a folder, the screenshots are kept there.
source "$(dirname "$0")/../lib/xvfb.sh"
source "$(dirname "$0")/../lib/wine.sh"
xvfb_start 1600x1200
wine_start
install_scr "$1"
write_settings

for dpi in 144 192; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -w
  s() { echo $(($1 * dpi / 96)); }
  w=$(s 632) h=$(s 446)
  start_scr /c
  info=""
  for i in $(seq 1 50); do
    id=$(wait_for_scr_window "Veltra Tarnith 1.23")
    if info=$(xwininfo -id "$id" 2>/dev/null) && grep -q "Width: $w\$" <<<"$info" &&
      grep -q "Height: $h\$" <<<"$info"; then
      break
    fi
    sleep 0.1
  done
  check 'grep -q "Width: $w\$" <<<"$info" && grep -q "Height: $h\$" <<<"$info"' \
    "at $dpi dots an inch the inside is not $w x $h: $info"
  x=$(sed -nE 's/.*Absolute upper-left X: +([0-9-]+).*/\1/p' <<<"$info")
  y=$(sed -nE 's/.*Absolute upper-left Y: +([0-9-]+).*/\1/p' <<<"$info")
  # The preview: the rain's green over its whole scaled place, nothing of it beyond.
  green=0
  for i in $(seq 1 100); do
    green=$(colour_pixels "$(s 400)x$(s 304)+$((x + $(s 5)))+$((y + $(s 5)))" 0 128 0)
    ((green > 1000)) && break
    sleep 0.1
  done
  check '((green > 1000))' "no preview at $dpi dots an inch ($green pixels of the font colour)"
  right=$(colour_pixels "$(s 400)x$(s 152)+$((x + $(s 5)))+$((y + $(s 157)))" 0 128 0)
  check '((right > 0))' "the preview's lower half is empty at $dpi: it was not scaled"
  # The swatches' middles at their scaled places: white, green, black.
  swatch() { pixel $((x + $(s $1) + $(s 34))) $((y + $(s 356))); }
  check '[[ "$(swatch 181)" == "255 255 255" ]]' "first-symbol swatch at $dpi: $(swatch 181)"
  check '[[ "$(swatch 258)" == "0 128 0" ]]' "font swatch at $dpi: $(swatch 258)"
  check '[[ "$(swatch 333)" == "0 0 0" ]]' "background swatch at $dpi: $(swatch 333)"
  if [[ -n "${VELTRA_SHOTS:-}" ]]; then
    import -window root -crop "${w}x${h}+$x+$y" "$VELTRA_SHOTS/dialog-$dpi.png"
  fi
  xdotool windowfocus --sync "$id" key --clearmodifiers Escape
  wait_exit 10
done
echo "windows dialog at 144 and 192 dots an inch: ok"
