#!/usr/bin/env bash
# The Windows saver under wine with the katakana glyph set (VeltraTarnith.ini beside the
# .scr). Wine has none of the Windows faces that hold the half-width katakana (MS Gothic,
# Yu Gothic, Meiryo): the saver draws the classic set and says so once on stderr, never boxes.
# With wine told to stand IPAGothic (fonts-ipafont-gothic) in for MS Gothic, as a Windows
# system has its own, the saver finds the set in that face and draws it, saying nothing.
# E2E_SHOTS=DIR keeps a screenshot of each run there.
source "$(dirname "$0")/../lib/xvfb.sh"
source "$(dirname "$0")/../lib/wine.sh"
xvfb_start 1024x768
wine_start
install_scr "$1"
write_settings
printf 'glyphs=katakana\n' >"$PROG_DIR/VeltraTarnith.ini"
uncovered="no installed font has every character of the katakana glyph set"

# Runs the saver until its rain shows, keeps a screenshot, ends it with a key.
rain_run() {
  local name=$1
  start_scr /s
  wait_for_scr_window "Veltra Tarnith" >/dev/null
  wait_for_scr_rain "$name"
  sleep 1
  [[ -n "${E2E_SHOTS:-}" ]] && mkdir -p "$E2E_SHOTS" && screenshot "$E2E_SHOTS/wine-$name.png"
  xdotool key a
  wait_exit 15
}

rain_run katakana-uncovered
check 'grep -qF "$uncovered" "$E2E_TMP/program.log"' "the classic set drawn without a word: $(cat "$E2E_TMP/program.log")"
check '[[ $(grep -cF "$uncovered" "$E2E_TMP/program.log") -eq 1 ]]' "said more than once: $(cat "$E2E_TMP/program.log")"

wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "MS Gothic" /t REG_SZ /d IPAGothic /f >/dev/null 2>&1
wineserver -w
rain_run katakana
check '! grep -qF "$uncovered" "$E2E_TMP/program.log"' "MS Gothic (IPAGothic) not found for the set: $(cat "$E2E_TMP/program.log")"
echo "windows katakana: ok"
