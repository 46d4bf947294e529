#!/usr/bin/env bash
# Program entry on the real executable: which arguments open a window, which end at once,
# the single-instance rule, and the full-screen saver window.
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_start 1024x768
install_program "$1"

# Arguments that end the program at once, silently, touching no file.
for arg in s /p /a /x "/p 4711" "?"; do
  run_to_end 10 $arg
  check '[[ $PROGRAM_RC -eq 0 ]]' "argument '$arg': exit code $PROGRAM_RC"
  check '[[ ! -e $SETTINGS ]]' "argument '$arg' touched the settings file"
  check '[[ ! -s $E2E_TMP/program.log ]]' "argument '$arg' printed: $(cat "$E2E_TMP/program.log")"
done

# Help and version: on stdout, nothing on stderr, exit code 0, no window and no file.
for arg in --help -h --version -V; do
  PROGRAM_RC=0
  timeout 10 "$PROGRAM" "$arg" >"$E2E_TMP/out.txt" 2>"$E2E_TMP/err.txt" || PROGRAM_RC=$?
  check '[[ $PROGRAM_RC -eq 0 ]]' "'$arg': exit code $PROGRAM_RC"
  check '[[ ! -s $E2E_TMP/err.txt ]]' "'$arg' printed on stderr: $(cat "$E2E_TMP/err.txt")"
  check '[[ ! -e $SETTINGS ]]' "'$arg' touched the settings file"
  case "$arg" in
    *h*) check 'grep -q "^Usage: veltra-tarnith" "$E2E_TMP/out.txt"' "'$arg' printed no usage: $(cat "$E2E_TMP/out.txt")" ;;
    *) check '[[ $(cat "$E2E_TMP/out.txt") == "Veltra Tarnith 1.23" ]]' "'$arg' printed: $(cat "$E2E_TMP/out.txt")" ;;
  esac
done

# Arguments that open the saver or the dialog; a second start exits at once meanwhile.
write_settings
for arg in /s /S -S xs "" /c -C /c:4711; do
  if [[ -z "$arg" ]]; then start_program; else start_program "$arg"; fi
  wid=$(wait_for_window)
  geometry=$(xdotool getwindowgeometry "$wid" | sed -n 3p | awk '{print $2}')
  case "$arg" in
    *s|*S) check '[[ $geometry == 1024x768 ]]' "'$arg': saver window is $geometry, not full screen" ;;
    *) check '[[ $geometry == 632x446 ]]' "'$arg': dialog window is $geometry"
       name=$(xdotool getwindowname "$wid")
       check '[[ $name == "Veltra Tarnith 1.23" ]]' "'$arg': caption '$name'" ;;
  esac
  # Either mode keeps a second start from running, whatever its argument.
  for second in /s ""; do
    run_to_end 10 $second
    check '[[ $PROGRAM_RC -eq 0 ]]' "second start '$second' during '$arg': exit code $PROGRAM_RC"
  done
  check 'kill -0 $PROGRAM_PID' "'$arg': the first instance ended"
  kill "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
done

# A killed instance leaves no stale lock: the next start runs.
start_program /c
wait_for_window >/dev/null
kill -9 "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true
start_program /c
wait_for_window >/dev/null
# The dialog is the Qt module's: the one beside the program.
module=$(grep -o '/[^ ]*veltra-tarnith-qt\.so' "/proc/$PROGRAM_PID/maps" | sort -u || true)
check '[[ $module == "$PROG_DIR/veltra-tarnith-qt.so" ]]' "the dialog loaded ${module:-no module}, not the one beside it"
kill "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true

# A copy without its module finds none: no folder compiled into the program (its build tree)
# is searched, since anyone who can write there could plant code in it.
mkdir -p "$E2E_TMP/alone"
cp "$PROGRAM" "$PROG_DIR/veltra-fonts.conf" "$E2E_TMP/alone/"
rc=0
timeout 10 "$E2E_TMP/alone/veltra-tarnith" /c >"$E2E_TMP/alone.log" 2>&1 || rc=$?
check '[[ $rc -eq 1 ]]' "a copy without its module: exit code $rc (124: it opened a dialog): $(cat "$E2E_TMP/alone.log")"
check 'grep -qF "$E2E_TMP/alone/veltra-tarnith-qt.so" "$E2E_TMP/alone.log"' \
  "a copy without its module does not name the one it missed: $(cat "$E2E_TMP/alone.log")"
echo "entry: ok"
