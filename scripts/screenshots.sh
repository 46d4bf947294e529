#!/usr/bin/env bash
# Takes the README's pictures of the program under a virtual X server: the code rain, the
# katakana, mirrored katakana and custom glyph sets, a slide-show stage and the settings
# dialog, into docs/images/*.png, scaled down and with
# fewer colours so that each stays small. The slide show shows a picture generated here.
#
#   scripts/screenshots.sh [path/to/veltra-tarnith]   (default: build/veltra-tarnith, built if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
EXE=${1:-build/veltra-tarnith}
[[ -x $EXE ]] || scripts/build.sh >&2
EXE=$(cd "$(dirname "$EXE")" && pwd)/$(basename "$EXE")
OUT="$ROOT/docs/images"
mkdir -p "$OUT"

source "$ROOT/tests/e2e/lib/xvfb.sh"
xvfb_start 1280x720
install_program "$EXE"

# A screenshot of the screen, or of one window's area, made small: PNG with a palette.
shrink() { # in out width colours
  convert "$1" -resize "$3x" -colors "$4" -strip "PNG8:$2"
  echo "$2: $(($(stat -c %s "$2") / 1024)) KB"
}
quit_program() {
  kill "$PROGRAM_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" 2>/dev/null || true
}

# The code rain, a little denser and longer than the defaults.
write_settings "0 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "3 3 2" "endMusic" "endPictures"
start_program /s
wait_for_window >/dev/null
sleep 6
screenshot "$E2E_TMP/rain.png"
quit_program
shrink "$E2E_TMP/rain.png" "$OUT/code-rain.png" 960 32

# The other glyph sets, in the same rain: the katakana (upright, then mirrored through the
# second settings file, which the command line has no switch for) and a custom set of a text.
glyph_rain() { # name args...
  local name=$1
  shift
  start_program /s "$@"
  wait_for_window >/dev/null
  sleep 6
  # A part of the screen at its own size: the glyphs as crisp as they are drawn.
  import -window root -crop 960x540+0+0 +repage "$E2E_TMP/$name.png"
  quit_program
  shrink "$E2E_TMP/$name.png" "$OUT/$name.png" 960 32
}
glyph_rain katakana-rain --glyphs katakana
printf 'glyphs=katakana\nglyphs_mirrored=1\n' >"$E2E_TMP/prog/VeltraTarnith.ini"
glyph_rain katakana-mirrored-rain
rm "$E2E_TMP/prog/VeltraTarnith.ini"
glyph_rain custom-rain --glyphs-text 'VELTRA TARNITH 0110 ΔΣΩ'

# A slide-show stage: a generated dusk scene, revealed through glyphs tinted by it.
picture="$E2E_TMP/Dusk.jpg"
convert -size 1280x720 gradient:'#0b1a4a'-'#f08a3c' \
  -fill '#ffd890' -draw 'circle 860,420 860,350' \
  -fill '#2a1a3a' -draw 'polygon 0,520 180,380 330,470 520,300 700,460 880,390 1080,500 1280,420 1280,720 0,720' \
  -fill '#141028' -draw 'polygon 0,600 240,500 460,590 690,520 930,610 1150,540 1280,580 1280,720 0,720' \
  -blur 0x1 -quality 92 "$picture"
write_settings "1 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "3 3 3" "endMusic" "$picture" "endPictures"
start_program /s
wait_for_window >/dev/null
# The moment: the picture resolving from its mosaic, the first screen at least 60 % as bright
# as the picture itself (the stages before are glyphs on black); the time it takes follows the
# machine's load.
brightness() { convert "$1" -colorspace gray -format '%[fx:mean]' info:; }
wanted=$(brightness "$picture")
for i in $(seq 1 120); do
  sleep 0.5
  screenshot "$E2E_TMP/slide.png"
  awk -v s="$(brightness "$E2E_TMP/slide.png")" -v p="$wanted" 'BEGIN { exit !(s >= 0.6 * p) }' && break
done
quit_program
shrink "$E2E_TMP/slide.png" "$OUT/slide-show.png" 960 48

# The settings dialog, in slide-show mode with music on and a list in each.
touch "$E2E_TMP/prog/Nocturne.ogg" "$E2E_TMP/prog/Rain on the roof.flac"
write_settings "1 0 1" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "3 3 2" \
  "$E2E_TMP/prog/Nocturne.ogg" "$E2E_TMP/prog/Rain on the roof.flac" "endMusic" "$picture" "endPictures"
start_program
wid=$(wait_for_window)
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$wid")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$E2E_TMP/dialog.png"
quit_program
shrink "$E2E_TMP/dialog.png" "$OUT/dialog.png" "$WIDTH" 128
