#!/usr/bin/env bash
# Music on the real executable, with no sound device (said in one line): the saver plays its
# list track after track, passes over a file that is not audio and files that name an address (playlists,
# an EDL file) without ever connecting to it, and at its exit the rewritten settings file
# starts the list with the track that was playing.
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_start 640x480
install_program "$1"

music="$E2E_TMP/music"
mkdir -p "$music"
head -c 3000 /dev/urandom >"$music/noise.mp3"

# A listener on the loopback that notes every connection; the playlists point at it.
python3 - "$E2E_TMP/port" "$E2E_TMP/connections" <<'PY' &
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(16)
s.settimeout(0.2)
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
end = time.time() + 60
while time.time() < end:
    try:
        c, _ = s.accept()
    except socket.timeout:
        continue
    with open(sys.argv[2], "a") as log:
        log.write("connection\n")
    c.close()
PY
E2E_PIDS+=($!)
for i in $(seq 1 100); do
  [[ -s "$E2E_TMP/port" ]] && break
  sleep 0.05
done
check '[[ -s "$E2E_TMP/port" ]]' "the listener did not start"
url="http://127.0.0.1:$(cat "$E2E_TMP/port")"
touch "$E2E_TMP/connections"
printf '%s/m3u.mp3\n' "$url" >"$music/list.m3u"
printf '[playlist]\nFile1=%s/pls.mp3\nNumberOfEntries=1\n' "$url" >"$music/list.pls"
printf '# mpv EDL v0\n%s/edl.mp3\n' "$url" >"$music/list.edl"
printf '#EXTM3U\n%s/named.mp3\n' "$url" >"$music/playlist.mp3"
# Faint tones: on a machine that has a sound device they are heard.
sox -n -r 22050 -c 1 "$music/a.wav" synth 0.3 sine 440 vol 0.02
sox -n -r 22050 -c 1 "$music/b.wav" synth 0.3 sine 660 vol 0.02
sox -n -r 22050 -c 1 "$music/c.ogg" synth 60 sine 880 vol 0.02

write_settings "0 0 1" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "1 1 1" \
  "$music/noise.mp3" "$music/list.m3u" "$music/list.pls" "$music/list.edl" "$music/playlist.mp3" "$music/a.wav" "$music/b.wav" "$music/c.ogg" "endMusic" "endPictures"

start_program /s
wid=$(wait_for_window)
# a and b last 0.3 s each; by now c plays, and goes on for a minute.
sleep 2.5
check 'kill -0 $PROGRAM_PID' "the saver ended by itself: $(cat "$E2E_TMP/program.log")"
# Only the saver window: no error box came up for the files that are not audio.
windows=$(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | wc -l)
check '[[ $windows -eq 1 ]]' "$windows windows of the program are showing"

# The sound libraries' own lines (ALSA's, PipeWire's, a dozen a track) are kept quiet: one
# line of the program's says there is no sound device.
check '[[ $(cat "$E2E_TMP/program.log") == "Veltra Tarnith: no sound device: the music plays silently" ]]' \
  "the saver printed: $(head -c 600 "$E2E_TMP/program.log")"

# Moving the pointer well away ends the saver, which rewrites the file.
xdotool mousemove 10 10
wait_exit 10
check '[[ $PROGRAM_RC -eq 0 ]]' "exit code $PROGRAM_RC"

section=$(sed -n '8,$p' "$SETTINGS" | tr -d '\r' | sed '/^endMusic$/q' | xargs -n1 basename | paste -sd' ')
check '[[ $section == "c.ogg noise.mp3 list.m3u list.pls list.edl playlist.mp3 a.wav b.wav endMusic" ]]' \
  "music section written as: $section"
check '[[ ! -s "$E2E_TMP/connections" ]]' "the saver connected to the address in a file $(wc -l <"$E2E_TMP/connections") times"
echo "music: ok"
