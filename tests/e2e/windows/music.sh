#!/usr/bin/env bash
# Music on Windows under wine: the list plays through MCI and moves on at a track's end, so
# the settings file the saver rewrites at its end resumes at the track then playing. Sound
# goes to an ALSA null device.
source "$(dirname "$0")/../lib/xvfb.sh"
source "$(dirname "$0")/../lib/wine.sh"
xvfb_start 640x480
printf 'pcm.!default { type null }\n' >"$E2E_TMP/alsa-null.conf"
export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$E2E_TMP/alsa-null.conf"
wine_start
install_scr "$1"

# A short first track, a long second one: a few seconds in, the second one plays.
ffmpeg -loglevel error -y -f lavfi -i sine=frequency=440:duration=1 -c:a libmp3lame "$PROG_DIR/short.mp3"
ffmpeg -loglevel error -y -f lavfi -i sine=frequency=660:duration=60 -c:a libmp3lame "$PROG_DIR/long.mp3"
short=$(winepath -w "$PROG_DIR/short.mp3")
long=$(winepath -w "$PROG_DIR/long.mp3")
gone=$(winepath -w "$PROG_DIR/gone.mp3")
write_settings "0 0 1" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "1 1 1" \
  "$short" "$gone" "$long" "endMusic" "endPictures"

start_scr /s
wait_for_scr_window "Veltra Tarnith" >/dev/null
# The short track ends after a second. (The missing one never makes it into the list: the
# settings are read without entries whose files are gone.)
sleep 5
check 'scr_running' "the saver ended while the music played: $(cat "$E2E_TMP/program.log")"
xdotool key space
wait_exit 15
# The rewritten list starts at the track playing at the end.
expected=$(printf '%s\r\n' "$long" "$short" "endMusic" "endPictures")
actual=$(tail -n +8 "$SETTINGS")
check '[[ "$actual" == "$expected" ]]' "the music did not move on to the long track: $(tail -n +8 "$SETTINGS" | od -c | head -8)"
echo "windows music: ok"
