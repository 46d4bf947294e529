#!/usr/bin/env bash
# Pictures larger than the screen with picture_size=fit in the second settings file: the real
# executable shows the whole picture, scaled down and centred, and names a damaged line of
# that file on stderr.
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_start 640x480
install_program "$1"

# 2400 x 1200, red on the left and blue on the right: fitted to 640 x 320, at rows 80..399.
# At its own size the middle 640 x 480 would fill the screen.
convert -size 1200x1200 "xc:rgb(200,40,40)" -size 1200x1200 "xc:rgb(40,60,210)" +append -quality 95 \
  "$PROG_DIR/wide.jpg"
printf 'picture_size=fit\nnot a setting\n' >"$PROG_DIR/VeltraTarnith.ini"
cp "$PROG_DIR/VeltraTarnith.ini" "$E2E_TMP/ini.before"
# Density 5 and speed 5: a short reveal.
write_settings "1 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "5 1 5" "endMusic" \
  "$PROG_DIR/wide.jpg" "endPictures"

start_program /s
wait_for_window >/dev/null
started=$SECONDS
wait_for_rect 20 90 280 300 200 40 40 30 "the picture's left half"
wait_for_rect 340 90 280 300 40 60 210 5 "the picture's right half"
check 'near "$(pixel 320 70)" 0 0 0 && near "$(pixel 320 410)" 0 0 0' \
  "the picture reaches above or below its fitted rows"
grep -q 'VeltraTarnith.ini, line 2: no key=value; not used' "$E2E_TMP/program.log" ||
  fail "the damaged line was not named: $(cat "$E2E_TMP/program.log")"

xdotool key space
wait_exit 15
cmp -s "$PROG_DIR/VeltraTarnith.ini" "$E2E_TMP/ini.before" || fail "the saver changed the second file"
echo "picture fit: ok in $((SECONDS - started))s"
