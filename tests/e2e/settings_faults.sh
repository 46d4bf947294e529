#!/usr/bin/env bash
# The settings file and the lock on the real executable, where things are not as they
# should be: a FIFO in the file's place, a damaged file, a file behind a link, a file removed
# while the saver runs, what a killed write left behind, and a lock path taken by someone
# else. Every wait is bounded.
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_start 1024x768
install_program "$1"

# Waits for the program's first window, which must be its error box, and answers it with
# Return. A program held up before it (a blocking open) fails here instead of hanging.
answer_error_box() {
  local i id="" name=""
  for i in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | head -n1 || true)
    [[ -n "$id" ]] && break
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "program ended before its error box: $(cat "$E2E_TMP/program.log")"
    sleep 0.05
  done
  [[ -n "$id" ]] || fail "no error box appeared within 10 s"
  name=$(xdotool getwindowname "$id")
  check '[[ $name == "Veltra Tarnith" ]]' "the first window is '$name', not the error box"
  xdotool windowfocus --sync "$id"
  xdotool key --clearmodifiers Return
  BOX_ID=$id
}

# Waits until the program shows a window other than the box; prints its geometry.
wait_for_main_window() {
  local i id
  for i in $(seq 1 200); do
    for id in $(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null || true); do
      [[ $id == "$BOX_ID" ]] && continue
      xdotool getwindowgeometry "$id" | sed -n 3p | awk '{print $2}'
      return 0
    done
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "program ended after its box: $(cat "$E2E_TMP/program.log")"
    sleep 0.05
  done
  fail "no window after the box"
}

stop_program() {
  kill "$PROGRAM_PID" 2>/dev/null || true
  wait "$PROGRAM_PID" 2>/dev/null || true
}

# Waits until the screen pixel X Y shows "r g b"; fails after 10 s.
wait_pixel() {
  local i
  for i in $(seq 1 100); do
    [[ $(pixel "$1" "$2") == "$3" ]] && return 0
    sleep 0.1
  done
  fail "$4: the pixel at $1,$2 is $(pixel "$1" "$2"), not $3"
}

# Ends the saver with a key and waits for its exit rewrite.
end_saver() {
  sleep 0.5
  xdotool key --clearmodifiers space
  wait_exit 15
}

# --- A FIFO in the settings file's place: refused at once, in both modes; the program runs.
rm -f "$SETTINGS"
mkfifo "$SETTINGS"
for arg in /s /c; do
  start_program "$arg"
  answer_error_box
  geometry=$(wait_for_main_window)
  case "$arg" in
    /s) check '[[ $geometry == 1024x768 ]]' "FIFO, /s: the saver window is $geometry" ;;
    /c) check '[[ $geometry == 632x446 ]]' "FIFO, /c: the dialog window is $geometry" ;;
  esac
  stop_program
  check '[[ -p $SETTINGS ]]' "FIFO, $arg: the FIFO was replaced"
done
rm -f "$SETTINGS"

# --- A damaged file: the box, then the saver runs; its exit leaves the file as it was.
write_settings "0 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 0" "five 1 1" "endMusic" "endPictures"
cp "$SETTINGS" "$E2E_TMP/damaged.dat"
start_program /s
answer_error_box
geometry=$(wait_for_main_window)
check '[[ $geometry == 1024x768 ]]' "damaged file: the saver window is $geometry"
# The key that answered the box does not end the saver.
sleep 2
check 'kill -0 $PROGRAM_PID' "damaged file: the saver ended after the box"
end_saver
check 'cmp -s "$SETTINGS" "$E2E_TMP/damaged.dat"' "damaged file: the exit rewrote it: $(od -c "$SETTINGS" | head)"

# --- A file kept elsewhere behind a link, its line 1 over three lines: the exit writes
# through the link, and what it writes still loads.
rm -f "$SETTINGS"
mkdir -p "$E2E_TMP/kept"
printf '%s\r\n' "0" "0" "0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 40" "1 1 1" "endMusic" "endPictures" \
  >"$E2E_TMP/kept/mine.dat"
ln -s "$E2E_TMP/kept/mine.dat" "$SETTINGS"
for round in 1 2; do
  start_program /s
  wait_for_window >/dev/null
  # The background read from line 8 of the file: the rewrite of round 1 must have kept it.
  wait_pixel 1 1 "0 0 40" "link, round $round"
  end_saver
  check '[[ -L $SETTINGS ]]' "link, round $round: the link was replaced by a file"
  check '[[ ! -s $E2E_TMP/program.log ]]' "link, round $round: $(cat "$E2E_TMP/program.log")"
done
expected=$(printf '%s\r\n' "0 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 40" "1 1 1" "endMusic" "endPictures")
check '[[ $(cat "$E2E_TMP/kept/mine.dat") == "$expected" ]]' "link: the file behind it holds $(od -c "$E2E_TMP/kept/mine.dat")"
check '[[ -z $(ls "$E2E_TMP/kept" | grep -v "^mine.dat$") ]]' "link: files left: $(ls "$E2E_TMP/kept")"
rm -f "$SETTINGS"

# --- The file removed while the saver runs: the exit writes it again from what the saver ran
# with, and ends without a box to answer.
write_settings "0 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 40" "1 1 1" "endMusic" "endPictures"
cp "$SETTINGS" "$E2E_TMP/ran.dat"
start_program /s
wait_for_window >/dev/null
wait_pixel 1 1 "0 0 40" "removed file"
rm "$SETTINGS"
end_saver
check 'cmp -s "$SETTINGS" "$E2E_TMP/ran.dat"' "removed file: written as $(od -c "$SETTINGS" 2>&1 | head)"
check '[[ ! -s $E2E_TMP/program.log ]]' "removed file: $(cat "$E2E_TMP/program.log")"

# --- What a killed write left: removed at the next start, a write under way kept.
write_settings
head -c 5000 /dev/zero >"$PROG_DIR/VeltraTarnith.dat.k1LLed"
touch -d '2 minutes ago' "$PROG_DIR/VeltraTarnith.dat.k1LLed"
head -c 5000 /dev/zero >"$PROG_DIR/VeltraTarnith.dat.n0wNow"
start_program /c
wait_for_window >/dev/null
check '[[ ! -e $PROG_DIR/VeltraTarnith.dat.k1LLed ]]' "the stale temporary file is still there"
check '[[ -e $PROG_DIR/VeltraTarnith.dat.n0wNow ]]' "a fresh temporary file was removed"
stop_program
rm -f "$PROG_DIR/VeltraTarnith.dat.n0wNow"

# --- No runtime folder, and the lock's folder taken by someone else: said, and the saver
# runs. Then with the folder free, a second start ends at once again.
saved_runtime=$XDG_RUNTIME_DIR
unset XDG_RUNTIME_DIR
export TMPDIR="$E2E_TMP/tmp"
mkdir -p "$TMPDIR"
lockdir="$TMPDIR/veltra-tarnith-$(id -u)"
for taken in file link open; do
  rm -rf "$lockdir"
  case $taken in
    file) echo x >"$lockdir" ;;
    link) mkdir -p "$E2E_TMP/other" && chmod 700 "$E2E_TMP/other" && ln -s "$E2E_TMP/other" "$lockdir" ;;
    open) mkdir "$lockdir" && chmod 777 "$lockdir" ;;
  esac
  start_program /c
  wait_for_window >/dev/null
  check 'grep -q "no single-instance lock" "$E2E_TMP/program.log"' "lock folder a $taken: nothing said: $(cat "$E2E_TMP/program.log")"
  stop_program
done
rm -rf "$lockdir"
start_program /c
wait_for_window >/dev/null
check '[[ $(stat -c %a "$lockdir") == 700 ]]' "the lock folder is $(stat -c %a "$lockdir")"
run_to_end 10 /s
check '[[ $PROGRAM_RC -eq 0 && ! -s $E2E_TMP/program.log ]]' "a second start ran or spoke: $(cat "$E2E_TMP/program.log")"
check 'kill -0 $PROGRAM_PID' "the first instance ended"
stop_program
export XDG_RUNTIME_DIR=$saved_runtime
echo "settings_faults: ok"
