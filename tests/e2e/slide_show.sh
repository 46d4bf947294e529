#!/usr/bin/env bash
# The slide show on the real executable: a BMP and a JPEG are revealed and resolved one
# after the other, then the end-of-show message is typed in green on a black screen.
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_start 640x480
install_program "$1"

# Two plain pictures, so a single screen pixel tells which one is on the screen.
convert -size 160x120 "xc:rgb(200,40,40)" -type truecolor "$PROG_DIR/first.bmp"
convert -size 120x90 "xc:rgb(40,60,210)" -quality 95 "$PROG_DIR/second.jpg"
# A damaged entry between them is passed over without a word, and so is an entry that
# becomes a FIFO once the settings are read (nothing ever writes to it: a blocking open would
# hang the saver for good).
printf 'not a picture' >"$PROG_DIR/broken.jpg"
printf 'a picture for now' >"$PROG_DIR/pipe.jpg"
# Density 5 and speed 5: short reveals.
write_settings "1 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "5 1 5" "endMusic" \
  "$PROG_DIR/first.bmp" "$PROG_DIR/broken.jpg" "$PROG_DIR/pipe.jpg" "$PROG_DIR/second.jpg" "endPictures"

start_program /s
wait_for_window >/dev/null
started=$SECONDS
rm "$PROG_DIR/pipe.jpg"
mkfifo "$PROG_DIR/pipe.jpg"

# The first picture, centred (240..399 x 180..299): all of it in its own colour once
# resolved, nothing of it outside its rectangle.
wait_for_rect 240 180 160 120 200 40 40 20 "the first picture"
check 'near "$(pixel 239 240)" 0 0 0 && near "$(pixel 320 300)" 0 0 0' "the first picture reaches outside its rectangle"

# Held 5 s, poured out, and the second one (the JPEG) comes, the damaged entry and the FIFO
# passed over.
wait_for_rect 260 195 120 90 40 60 210 30 "the second picture"

# After the last entry: 5 s on the picture, then the message on a black screen, in green,
# from the margin (480 div 10 = 48).
deadline=$((SECONDS + 20))
while :; do
  screenshot "$E2E_TMP/message.png"
  if histogram "$E2E_TMP/message.png" | awk '$2 == 0 && $3 == 128 && $4 == 0 { found = 1 } END { exit !found }'; then
    break
  fi
  (( SECONDS < deadline )) || fail "no green message appeared"
  sleep 0.3
done
check 'near "$(pixel 320 240)" 0 0 0' "the screen is not black under the message"
colours=$(convert "$E2E_TMP/message.png" -crop 600x40+0+0 -depth 8 -format %c histogram:info:- | wc -l)
check '[[ $colours -eq 1 ]]' "something is drawn above the message's margin"
kill -0 "$PROGRAM_PID" || fail "the program ended"

# The saver still ends on a key.
xdotool key space
wait_exit 15
echo "slide show: ok in $((SECONDS - started))s"
