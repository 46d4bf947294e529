#!/usr/bin/env bash
# The glyph sets in the real saver: chosen for one run by --glyphs / --glyphs-text, or by
# VeltraTarnith.ini. The rain's columns stand as far apart as the set's widest glyph needs,
# which tells the sets apart on the screen (Fixedsys 13: the classic set 7 pixels, the
# katakana in IPAGothic 8); a custom text of full blocks inks most of each column. A bad name
# or a missing value is said on stderr and the file's set drawn; the command-line options
# write no file and leave the second file as it was.
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_start 1024x768
install_program "$1"
SHOT="python3 $(dirname "$0")/lib/shot.py"
# Dense columns: the slots' grid shows in the ink of a few seconds' rain.
write_settings "0 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "5 5 1" "endMusic" "endPictures"
cp "$SETTINGS" "$E2E_TMP/settings.before"
INI="$PROG_DIR/VeltraTarnith.ini"

# Runs the saver with these arguments until its columns have filled the screen, ends it with
# a key; sets PITCH (the columns' pitch) and INK (pixels not of the background).
rain() { # name args...
  local name=$1
  shift
  start_program /s "$@"
  wait_for_window >/dev/null
  sleep 3
  screenshot "$E2E_TMP/$name-1.png"
  sleep 0.3
  screenshot "$E2E_TMP/$name-2.png"
  xdotool key a
  wait_exit 15
  check '[[ $PROGRAM_RC -eq 0 ]]' "$name: exit code $PROGRAM_RC: $(cat "$E2E_TMP/program.log")"
  PITCH=$($SHOT colpitch 0 0 0 "$E2E_TMP/$name-1.png" "$E2E_TMP/$name-2.png")
  INK=$($SHOT ink "$E2E_TMP/$name-2.png" 0 0 0)
  echo "$name: columns $PITCH px apart, $INK pixels of ink"
}
# Nothing beside the program but its own files and the settings file as it was.
no_file_written() { # name
  check '[[ ! -e $INI ]]' "$1: a second file was written: $(cat "$INI" 2>/dev/null)"
  check 'cmp -s "$SETTINGS" "$E2E_TMP/settings.before"' "$1: the settings file changed: $(cat "$SETTINGS")"
  check '[[ $(ls "$PROG_DIR" | sort | tr "\n" " ") == "VeltraTarnith.dat veltra-fonts.conf veltra-tarnith veltra-tarnith-qt.so " ]]' \
    "$1: files beside the program: $(ls "$PROG_DIR")"
}

rain classic
classic=$PITCH classic_ink=$INK
no_file_written classic

rain katakana --glyphs katakana
katakana=$PITCH
check '[[ $katakana -ne $classic ]]' "--glyphs katakana: the columns keep the classic set's pitch ($classic px)"
check '! grep -q "no installed font" "$E2E_TMP/program.log"' "--glyphs katakana: $(cat "$E2E_TMP/program.log")"
no_file_written "--glyphs katakana"

rain blocks --glyphs-text "█"
check '[[ $INK -gt $((2 * classic_ink)) ]]' "--glyphs-text █: $INK pixels of ink, the classic set $classic_ink"
no_file_written "--glyphs-text"

# The second file chooses the set; the command line's choice takes its place for the run and
# leaves it as it was.
printf 'glyphs=katakana\n# mine\n' >"$INI"
cp "$INI" "$E2E_TMP/ini.before"
rain file-katakana
check '[[ $PITCH -eq $katakana ]]' "glyphs=katakana in the file: columns $PITCH px apart, not $katakana"
rain file-then-classic --glyphs=classic
check '[[ $PITCH -eq $classic ]]' "--glyphs=classic over the file's katakana: columns $PITCH px apart, not $classic"
check 'cmp -s "$INI" "$E2E_TMP/ini.before"' "the second file changed: $(cat "$INI" 2>/dev/null)"

# A name no set has, and a missing value: said on stderr, the file's set drawn.
rain bad-name --glyphs klingon
check 'grep -q "\"klingon\" is not classic" "$E2E_TMP/program.log"' "bad name not said: $(cat "$E2E_TMP/program.log")"
check '[[ $PITCH -eq $katakana ]]' "--glyphs klingon: columns $PITCH px apart, not the file's $katakana"
rain no-value --glyphs
check 'grep -q "^.*--glyphs without its value" "$E2E_TMP/program.log"' "missing value not said: $(cat "$E2E_TMP/program.log")"
check '[[ $PITCH -eq $katakana ]]' "--glyphs alone: columns $PITCH px apart, not the file's $katakana"
check 'cmp -s "$INI" "$E2E_TMP/ini.before"' "the second file changed: $(cat "$INI" 2>/dev/null)"
check 'cmp -s "$SETTINGS" "$E2E_TMP/settings.before"' "the settings file changed: $(cat "$SETTINGS")"
echo "glyphs: ok"
