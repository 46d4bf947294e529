#!/usr/bin/env bash
# The Windows slide show under wine: a BMP (our own reader) and a JPEG (WIC) are revealed and
# resolved one after the other, each reaching its own colour.
source "$(dirname "$0")/../lib/xvfb.sh"
source "$(dirname "$0")/../lib/wine.sh"
xvfb_start 640x480
wine_start
install_scr "$1"

# Two plain pictures, so a single screen pixel tells which one is on the screen.
convert -size 160x120 "xc:rgb(200,40,40)" -type truecolor "$PROG_DIR/first.bmp"
convert -size 120x90 "xc:rgb(40,60,210)" -quality 95 "$PROG_DIR/second.jpg"
printf 'not a picture' >"$PROG_DIR/broken.jpg"
# Density 5 and speed 5: short reveals.
write_settings "1 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "5 1 5" "endMusic" \
  "$(winepath -w "$PROG_DIR/first.bmp")" "$(winepath -w "$PROG_DIR/broken.jpg")" \
  "$(winepath -w "$PROG_DIR/second.jpg")" "endPictures"

start_scr /s
wait_for_scr_window "Veltra Tarnith" >/dev/null
started=$SECONDS

# The first picture, centred (240..399 x 180..299), all of it in its own colour once resolved.
wait_for_rect 240 180 160 120 200 40 40 30 "the first picture (BMP)"
check 'near "$(pixel 239 240)" 0 0 0 && near "$(pixel 320 300)" 0 0 0' "the first picture reaches outside its rectangle"
# Held 5 s, poured out, the damaged entry passed over, and the JPEG comes.
wait_for_rect 260 195 120 90 40 60 210 40 "the second picture (JPEG)"

xdotool key space
wait_exit 15
echo "windows slide show: ok in $((SECONDS - started))s"
