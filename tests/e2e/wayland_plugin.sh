#!/usr/bin/env bash
# A Wayland session without Qt's Wayland platform plugin (qt6-wayland not installed): the
# dialog opens through X11 where an X display is named, and says in one line what to
# install where there is none; Qt's own failure text never shows. Runs where the plugin is
# missing, as on a fresh Debian machine.
source "$(dirname "$0")/lib/xvfb.sh"
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
if compgen -G "$plugins/platforms/libqwayland*.so" >/dev/null; then
  echo "wayland_plugin: skipped, qt6-wayland is installed here"
  exit 0
fi
xvfb_start 1024x768
install_program "$1"
write_settings
# A Wayland session whose compositor is nowhere: only the platform choice is looked at,
# the program's own (the scripts' QT_QPA_PLATFORM would be the user's).
export XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-absent
unset QT_QPA_PLATFORM

no_qt_text() {
  check '! grep -qE "qt\.qpa|failed to start|platform plugin \"" "$E2E_TMP/program.log"' \
    "$1: Qt's text: $(cat "$E2E_TMP/program.log")"
}

# With an X display: the dialog, on X11.
start_program
wid=$(wait_for_window)
check '[[ $(xdotool getwindowname "$wid") == "Veltra Tarnith 1.23" ]]' "the dialog did not open on X11"
no_qt_text "the dialog through X11"
kill "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true

# Without one: one line naming the package, for the dialog and the saver alike.
for arg in /c /s; do
  PROGRAM_RC=0
  env -u DISPLAY timeout 10 "$PROGRAM" $arg >"$E2E_TMP/program.log" 2>&1 || PROGRAM_RC=$?
  check '[[ $PROGRAM_RC -eq 1 ]]' "'$arg' without any display: exit code $PROGRAM_RC"
  check '[[ $(wc -l <"$E2E_TMP/program.log") -eq 1 ]] && grep -q "install qt6-wayland" "$E2E_TMP/program.log"' \
    "'$arg' without any display said: $(cat "$E2E_TMP/program.log")"
  no_qt_text "'$arg' without any display"
done
echo "wayland_plugin: ok"
