#!/usr/bin/env bash
# The Windows settings dialog under wine: without a settings file the information box comes
# first and the default file is written; /c shows the window at the dialog's size with its
# controls and the live preview; closing (by the close box or Esc) saves nothing; a click on
# "auto" and on SAVE writes the file; the glyph set's controls and SAVE write the second file.
source "$(dirname "$0")/../lib/xvfb.sh"
source "$(dirname "$0")/../lib/wine.sh"
xvfb_start 1024x768
wine_start
install_scr "$1"
expected="$E2E_TMP/expected.dat"
SETTINGS="$expected" write_settings

# Without a settings file: the information box, then the default file, then the dialog.
start_scr /c
box=$(wait_for_scr_window Information)
check '[[ ! -e $SETTINGS ]]' "the settings file was written before the box was answered"
xdotool windowfocus --sync "$box" key --clearmodifiers Return
# The dialog's window once it has settled: wine may map a window and replace it, and the
# window manager places each new dialog where it likes. Sets id, x, y (the inside's corner)
# and info.
find_dialog() {
  local i
  for i in $(seq 1 50); do
    id=$(wait_for_scr_window "Veltra Tarnith 1.23")
    if info=$(xwininfo -id "$id" 2>/dev/null) && grep -q "Width: 632" <<<"$info" &&
      grep -q "Height: 446" <<<"$info"; then
      break
    fi
    sleep 0.1
  done
  x=$(sed -nE 's/.*Absolute upper-left X: +([0-9-]+).*/\1/p' <<<"$info")
  y=$(sed -nE 's/.*Absolute upper-left Y: +([0-9-]+).*/\1/p' <<<"$info")
}
find_dialog
check 'cmp -s "$SETTINGS" "$expected"' "the default file differs: $(od -c "$SETTINGS" | head -20)"
check 'grep -q "Width: 632" <<<"$info" && grep -q "Height: 446" <<<"$info"' "the dialog's inside is not 632 x 446: $info"

# The live preview: code rain in the font colour on the background, in the picture's place.
# Also how the test knows the dialog is drawn and can take clicks.
wait_for_preview() {
  local i green=0
  for i in $(seq 1 100); do
    green=$(colour_pixels "400x304+$((x + 5))+$((y + 5))" 0 128 0)
    ((green > 500)) && return 0
    sleep 0.1
  done
  fail "no preview in the dialog ($green pixels of the font colour)"
}
wait_for_preview
# The three colour swatches: first symbols white, font green, background black.
swatch() { pixel $((x + $1 + 34)) $((y + 356)); }
check '[[ "$(swatch 181)" == "255 255 255" ]]' "first-symbol swatch: $(swatch 181)"
check '[[ "$(swatch 258)" == "0 128 0" ]]' "font swatch: $(swatch 258)"
check '[[ "$(swatch 333)" == "0 0 0" ]]' "background swatch: $(swatch 333)"

# Closing saves nothing; the file is as it was.
cp "$SETTINGS" "$E2E_TMP/before.dat"
xdotool mousemove $((x + 420)) $((y + 30)) click 1
sleep 0.5
# The close box. (Not alt+F4 sent by xdotool: after it, the next dialog of the same wine
# session closed on its first click.)
xdotool mousemove $((x + 620)) $((y - 10)) click 1
wait_exit 10
check 'cmp -s "$SETTINGS" "$E2E_TMP/before.dat"' "closing the dialog changed the settings file"

# "auto" (the font's automatic size), then SAVE: the file says so (a height of 0).
start_scr /c
find_dialog
wait_for_preview
xdotool mousemove $((x + 358)) $((y + 427)) click 1
sleep 0.5
xdotool mousemove $((x + 457)) $((y + 431)) click 1
for i in $(seq 1 100); do
  [[ "$(sed -n 3p "$SETTINGS" | tr -d '\r')" == "0 1" ]] && break
  sleep 0.1
done
check '[[ "$(sed -n 3p "$SETTINGS" | tr -d "\r")" == "0 1" ]]' "SAVE did not write the automatic size: $(od -c "$SETTINGS" | head -3)"
check '[[ $(wc -l <"$SETTINGS") -eq 9 ]]' "the saved file is not nine lines: $(cat "$SETTINGS")"
check 'scr_running' "the dialog ended on SAVE"

# "fit the screen" beside slide-show (enabled once the slide show is chosen), then SAVE: the
# second file beside the first says so, and the first keeps its nine lines.
ini="$(dirname "$SETTINGS")/VeltraTarnith.ini"
check '[[ ! -e $ini ]]' "a second file was written while every value was its default"
xdotool mousemove $((x + 420)) $((y + 30)) click 1
sleep 0.3
xdotool mousemove $((x + 530)) $((y + 30)) click 1
sleep 0.3
xdotool mousemove $((x + 457)) $((y + 431)) click 1
for i in $(seq 1 100); do
  [[ -e $ini ]] && break
  sleep 0.1
done
check '[[ "$(cat "$ini" 2>/dev/null)" == "picture_size=fit" ]]' "SAVE did not write the picture size: $(cat "$ini" 2>&1)"
check '[[ $(wc -l <"$SETTINGS") -eq 9 ]]' "the settings file changed its length: $(cat "$SETTINGS")"

# The glyph set: the list beside code emulation (opened, "cu" typed to reach custom, Return),
# "mirror" beside solid veltra, the text beside music typed into; SAVE adds them to the
# second file after its picture size.
xdotool mousemove $((x + 585)) $((y + 13)) click 1
sleep 0.5
xdotool type --delay 50 cu
xdotool key Return
sleep 0.3
xdotool mousemove $((x + 580)) $((y + 210)) click 1
sleep 0.3
xdotool mousemove $((x + 550)) $((y + 233)) click 1
sleep 0.3
xdotool type --delay 50 'AB 01'
sleep 0.3
xdotool mousemove $((x + 457)) $((y + 431)) click 1
want=$'picture_size=fit\nglyphs=custom\nglyphs_mirrored=1\nglyphs_text=AB 01'
for i in $(seq 1 100); do
  [[ "$(cat "$ini")" == "$want" ]] && break
  sleep 0.1
done
check '[[ "$(cat "$ini")" == "$want" ]]' "SAVE did not write the glyph set: $(cat "$ini")"
check '[[ $(wc -l <"$SETTINGS") -eq 9 ]]' "the settings file changed its length: $(cat "$SETTINGS")"

# Esc closes the dialog as its close box does: saving nothing.
cp "$SETTINGS" "$E2E_TMP/before.dat"
xdotool mousemove $((x + 420)) $((y + 30)) click 1
sleep 0.3
xdotool windowfocus --sync "$id" key --clearmodifiers Escape
wait_exit 10
check 'cmp -s "$SETTINGS" "$E2E_TMP/before.dat"' "Esc changed the settings file"
echo "windows dialog: ok"
