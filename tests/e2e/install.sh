#!/usr/bin/env bash
# The installed program: `cmake --install` into a fresh prefix puts the executable, its font
# rules, the desktop entry (valid for desktop-file-validate) and the man page in place, and
# the installed program runs from there in both modes, finding its own files relative to itself. Installed where its user
# cannot write, it keeps the settings file in that user's configuration folder.
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_start 1024x768
BUILD_DIR=$(dirname "$1")
PREFIX="$E2E_TMP/prefix"
cmake --install "$BUILD_DIR" --prefix "$PREFIX" >"$E2E_TMP/install.log" || fail "install failed: $(cat "$E2E_TMP/install.log")"

for file in bin/veltra-tarnith share/veltra-tarnith/veltra-fonts.conf share/applications/veltra-tarnith.desktop \
  share/man/man6/veltra-tarnith.6.gz; do
  check '[[ -s $PREFIX/$file ]]' "not installed: $file"
done
check '[[ -x $PREFIX/bin/veltra-tarnith ]]' "the installed program is not executable"
check '[[ $(readlink -f "$PREFIX/libexec/xscreensaver/veltra-tarnith") == "$(readlink -f "$PREFIX/bin/veltra-tarnith")" ]]' \
  "the daemon's link does not lead to the program"
desktop="$PREFIX/share/applications/veltra-tarnith.desktop"
check 'grep -qx "Name=Veltra Tarnith" "$desktop"' "desktop entry without its name"
check 'grep -qx "Exec=veltra-tarnith" "$desktop"' "the desktop entry does not open the dialog"
validation=$(desktop-file-validate "$desktop" 2>&1) || fail "the desktop entry is not valid: $validation"
check '[[ -z $validation ]]' "the desktop entry draws remarks: $validation"
manual=$(MANWIDTH=100 man -l "$PREFIX/share/man/man6/veltra-tarnith.6.gz" 2>/dev/null)
for part in SYNOPSIS ARGUMENTS SETTINGS XSCREENSAVER '"Veltra Tarnith" veltra-tarnith /s' '--window-id'; do
  check 'grep -qF -- "$part" <<<"$manual"' "the man page lacks '$part'"
done

PROGRAM="$PREFIX/bin/veltra-tarnith"
SETTINGS="$PREFIX/bin/VeltraTarnith.dat"
write_settings "0 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 120" "1 1 1" "endMusic" "endPictures"

# The dialog, run by its name from PATH as the desktop entry runs it. An error box (say, font
# rules not found) would be a second window of the program.
PATH="$PREFIX/bin:$PATH" start_program
wid=$(wait_for_window)
sleep 0.5
windows=$(xdotool search --onlyvisible --pid "$PROGRAM_PID" | wc -l)
check '[[ $windows -eq 1 ]]' "the installed dialog shows $windows windows: $(cat "$E2E_TMP/program.log")"
check '[[ $(xdotool getwindowname "$wid") == "Veltra Tarnith 1.23" ]]' "dialog caption: $(xdotool getwindowname "$wid")"
kill "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true

# The saver: full screen, then a key ends it and the file beside the program is rewritten.
start_program /s
wait_for_window >/dev/null
sleep 0.5
check '[[ $(pixel 1023 767) == "0 0 120" ]]' "the installed saver does not cover the screen: $(pixel 1023 767)"
before=$(stat -c %i "$SETTINGS")
xdotool key space
wait_exit 5
check '[[ $(stat -c %i "$SETTINGS") != "$before" ]]' "the installed saver did not rewrite its settings file"

# A user who cannot write the program's folder: the first start writes the default file into
# that user's configuration folder.
chmod -R go+rX "$E2E_TMP"
home="$E2E_TMP/home"
mkdir -p "$home"
chown 65534:65534 "$home"
rm "$SETTINGS"
setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME="$home" DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb \
  XDG_RUNTIME_DIR="$home" "$PROGRAM" /c >"$E2E_TMP/program.log" 2>&1 &
PROGRAM_PID=$!
E2E_PIDS+=($PROGRAM_PID)
for i in $(seq 1 200); do
  box=$(xdotool search --onlyvisible --name '^Information$' 2>/dev/null | head -n1 || true)
  [[ -n $box ]] && break
  sleep 0.05
done
check '[[ -n $box ]]' "no information box for the missing file: $(cat "$E2E_TMP/program.log")"
xdotool windowfocus --sync "$box"
xdotool key Return
for i in $(seq 1 100); do
  [[ -s $home/.config/veltra-tarnith/VeltraTarnith.dat ]] && break
  sleep 0.05
done
check '[[ -s $home/.config/veltra-tarnith/VeltraTarnith.dat ]]' "no settings file in the user's configuration folder"
check '[[ ! -e $SETTINGS ]]' "a settings file appeared in the program's folder"
kill "$PROGRAM_PID"
echo "install: ok"
