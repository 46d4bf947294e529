#!/usr/bin/env bash
# The settings dialog on the real executable: it opens with no argument, shows its preview
# and controls, answers the pointer, and SAVE writes the settings file.
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_start 1024x768
install_program "$1"

# The default settings with music on and LF line ends: SAVE writes every line anew with
# CR LF, and music off since its list is empty.
printf '%s\n' "0 0 1" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "1 1 1" "endMusic" "endPictures" >"$SETTINGS"

start_program
wid=$(wait_for_window)
geometry=$(xdotool getwindowgeometry "$wid")
size=$(echo "$geometry" | sed -n 3p | awk '{print $2}')
check '[[ $size == 632x446 ]]' "dialog window is $size"
position=$(echo "$geometry" | sed -n 2p | awk '{print $2}')
WX=${position%,*}
WY=${position#*,}
# Window-relative pixels and pointer.
wpixel() { pixel $((WX + $1)) $((WY + $2)); }
wmove() { xdotool mousemove $((WX + $1)) $((WY + $2)); }
wclick() {
  wmove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.3
}

# Let the first preview arrive, then look at the window.
sleep 1
shot="$E2E_TMP/dialog.png"
import -window root -crop "632x446+$WX+$WY" +repage "$shot"
# The preview: mostly the black background, with glyphs in several shades of green and white.
convert "$shot" -crop 400x304+5+5 +repage "$E2E_TMP/preview.png"
colours=$(histogram "$E2E_TMP/preview.png" | wc -l)
top=$(histogram "$E2E_TMP/preview.png" | sort -rn | awk 'NR == 1 {print $2, $3, $4}')
check '[[ $colours -gt 8 ]]' "the preview shows only $colours colours"
check '[[ $top == "0 0 0" ]]' "the preview's most common colour is $top, not the black background"
greens=$(histogram "$E2E_TMP/preview.png" | awk '$2 == 0 && $3 > 60 && $4 == 0' | wc -l)
check '[[ $greens -gt 0 ]]' "no green glyphs in the preview"
# The controls: the (enabled) music list's white face, the button-face window around it, the white
# first-symbol swatch inside its outline.
music=$(wpixel 500 300)
face=$(wpixel 409 200)
swatch=$(wpixel 173+8+30 309+35+12)
check '[[ "$music" == "255 255 255" ]]' "music list face is $music"
check '[[ "$face" != "255 255 255" && "$face" != "0 0 0" ]]' "window face is $face"
check '[[ "$swatch" == "255 255 255" ]]' "first-symbol swatch is $swatch"

# The about picture lights up under the pointer and goes back over the bare window area.
plain=$(wpixel 597 425)
wmove 611 428
sleep 0.4
lit=$(wpixel 597 425)
check '[[ "$lit" == "255 236 120" ]]' "the about picture did not light up: $lit (was $plain)"
wmove 409 200
sleep 0.4
back=$(wpixel 597 425)
check '[[ "$back" == "$plain" ]]' "the about picture stayed lit: $back"

# One page step on the density bar (a click on its groove right of the handle), then SAVE.
wclick 5+5+140 309+19+10
wclick 413+44 420+11
expected=$(printf '%s\r\n' "0 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "2 1 1" "endMusic" "endPictures" | od -c)
for i in $(seq 1 20); do
  [[ "$(od -c <"$SETTINGS")" == "$expected" ]] && break
  sleep 0.1
done
check '[[ "$(od -c <"$SETTINGS")" == "$expected" ]]' "SAVE wrote: $(od -c <"$SETTINGS")"

# A second start ends at once while the dialog runs, touching nothing.
before=$(md5sum <"$SETTINGS")
run_to_end 10
check '[[ $PROGRAM_RC -eq 0 ]]' "second start: exit code $PROGRAM_RC"
check '[[ "$(md5sum <"$SETTINGS")" == "$before" ]]' "the second start changed the settings file"
check 'kill -0 $PROGRAM_PID' "the dialog ended"
screenshot "$E2E_TMP/final.png"
kill "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true
echo "dialog: ok"
