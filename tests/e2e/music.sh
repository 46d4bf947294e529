#!/usr/bin/env bash
# Music on the real executable, with no sound device: the saver plays its list track after
# track, passes over a file that is not audio, and at its exit the rewritten settings file
# starts the list with the track that was playing.
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_start 640x480
install_program "$1"

music="$E2E_TMP/music"
mkdir -p "$music"
head -c 3000 /dev/urandom >"$music/noise.mp3"
# Faint tones: on a machine that has a sound device they are heard.
sox -n -r 22050 -c 1 "$music/a.wav" synth 0.3 sine 440 vol 0.02
sox -n -r 22050 -c 1 "$music/b.wav" synth 0.3 sine 660 vol 0.02
sox -n -r 22050 -c 1 "$music/c.ogg" synth 60 sine 880 vol 0.02

write_settings "0 0 1" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "1 1 1" \
  "$music/noise.mp3" "$music/a.wav" "$music/b.wav" "$music/c.ogg" "endMusic" "endPictures"

start_program /s
wid=$(wait_for_window)
# a and b last 0.3 s each; by now c plays, and goes on for a minute.
sleep 2.5
check 'kill -0 $PROGRAM_PID' "the saver ended by itself: $(cat "$E2E_TMP/program.log")"
# Only the saver window: no error box came up for the file that is not audio.
windows=$(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | wc -l)
check '[[ $windows -eq 1 ]]' "$windows windows of the program are showing"

# Moving the pointer well away ends the saver, which rewrites the file.
xdotool mousemove 10 10
wait_exit 10
check '[[ $PROGRAM_RC -eq 0 ]]' "exit code $PROGRAM_RC"

section=$(sed -n '8,$p' "$SETTINGS" | tr -d '\r' | sed '/^endMusic$/q' | xargs -n1 basename | paste -sd' ')
check '[[ $section == "c.ogg noise.mp3 a.wav b.wav endMusic" ]]' "music section written as: $section"
echo "music: ok"
