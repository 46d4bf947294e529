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

near() {  # near "r g b" R G B: every channel within 12
  local r g b
  read -r r g b <<<"$1"
  (( ${r:-999} - $2 < 13 && $2 - ${r:-999} < 13 && ${g:-999} - $3 < 13 && $3 - ${g:-999} < 13 &&
     ${b:-999} - $4 < 13 && $4 - ${b:-999} < 13 ))
}

# Waits until every pixel of the rectangle W x H at X,Y is near R G B; fails after SECONDS.
wait_for_rect() {
  local x=$1 y=$2 w=$3 h=$4 r=$5 g=$6 b=$7 seconds=$8 what=$9 deadline=$((SECONDS + $8)) colours
  while :; do
    screenshot "$E2E_TMP/shot.png"
    colours=$(convert "$E2E_TMP/shot.png" -crop "${w}x${h}+${x}+${y}" -depth 8 -format %c histogram:info:- |
      sed -E 's/^ *[0-9]+: \(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/')
    local all=1 line
    while read -r line; do near "$line" "$r" "$g" "$b" || all=0; done <<<"$colours"
    ((all)) && return 0
    scr_running || fail "the program ended while waiting for $what"
    ((SECONDS < deadline)) || fail "$what did not show within ${seconds}s: $(echo $colours | head -c 300)"
    sleep 0.2
  done
}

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
