#!/usr/bin/env bash
# Names outside the ANSI code page under wine: the .scr in a folder named in Cyrillic keeps
# its settings file beside itself (not in the application-data folder); a file saved as
# UTF-8 behind a byte-order mark lists a picture with a Greek and CJK name in a Cyrillic
# folder and a track with a CJK name; the slide show shows the picture, and at exit the
# rewrite keeps every name, still behind the mark.
source "$(dirname "$0")/../lib/xvfb.sh"
source "$(dirname "$0")/../lib/wine.sh"
xvfb_start 640x480
wine_start
install_scr "$1"
PROG_DIR="$E2E_TMP/Дмитрий"
mkdir -p "$PROG_DIR"
mv "$PROGRAM" "$PROG_DIR/VeltraTarnith.scr"
PROGRAM="$PROG_DIR/VeltraTarnith.scr"
SETTINGS="$PROG_DIR/VeltraTarnith.dat"

# Without a file: the box, then the default file beside the program.
start_scr /c
box=$(wait_for_scr_window Information)
xdotool windowfocus --sync "$box" key --clearmodifiers Return
wait_for_scr_window "Veltra Tarnith 1.23" >/dev/null
check '[[ -f $SETTINGS ]]' "no settings file beside the program in $PROG_DIR"
check '[[ -z "$(find "$WINEPREFIX/drive_c/users" -name VeltraTarnith.dat)" ]]' \
  "a settings file in the application-data folder: $(find "$WINEPREFIX/drive_c/users" -name VeltraTarnith.dat)"
id=$(wait_for_scr_window "Veltra Tarnith 1.23")
xdotool windowfocus --sync "$id" key --clearmodifiers Escape
wait_exit 10

mkdir -p "$PROG_DIR/Фото"
picture="$PROG_DIR/Фото/Ελλάδα 写真.bmp"
convert -size 160x120 "xc:rgb(200,40,40)" -type truecolor "BMP3:$picture"
track="$PROG_DIR/音楽.wav"
sox -n -r 8000 -c 1 "$track" trim 0 1 2>/dev/null || cp "$picture" "$track"
printf '\xEF\xBB\xBF' >"$SETTINGS"
printf '%s\r\n' "1 0 1" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "5 1 5" \
  "$(winepath -w "$track")" "endMusic" "$(winepath -w "$picture")" "endPictures" >>"$SETTINGS"
cp "$SETTINGS" "$E2E_TMP/written.dat"

start_scr /s
wait_for_scr_window "Veltra Tarnith" >/dev/null
wait_for_rect 240 180 160 120 200 40 40 30 "the picture named in Greek and CJK"
xdotool key space
wait_exit 15
check 'cmp -s "$SETTINGS" "$E2E_TMP/written.dat"' \
  "the rewrite at exit changed the file: $(od -c "$SETTINGS" | tail -8)"
echo "windows wide names: ok"
