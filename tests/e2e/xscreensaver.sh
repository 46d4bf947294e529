#!/usr/bin/env bash
# The program under the real XScreenSaver daemon, set up as the README tells a user: one line
# in ~/.xscreensaver, the program installed and found on PATH. Activation runs it into the
# daemon's window, where the rain falls; deactivation stops it with SIGTERM, after which the settings file is
# rewritten and the process is gone within a second. The daemon refuses to run as root, so
# it runs here, with our program, as an unprivileged user with a home of its own.
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_start 1024x768
PREFIX="$E2E_TMP/prefix"
cmake --install "$(dirname "$1")" --prefix "$PREFIX" >"$E2E_TMP/install.log" || fail "install failed"
chmod -R go+rX "$E2E_TMP"

USER_ID=65534
home="$E2E_TMP/home"
mkdir -p "$home/.config/veltra-tarnith" "$home/runtime"
chmod 700 "$home/runtime"
# The program's folder is not the user's to write: the settings live in the user's folder.
SETTINGS="$home/.config/veltra-tarnith/VeltraTarnith.dat"
write_settings "0 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 0 120" "1 1 1" "endMusic" "endPictures"
cat >"$home/.xscreensaver" <<'CONF'
mode:		one
selected:	0
lock:		False
splash:		False
fade:		False
unfade:		False
dpmsEnabled:	False
programs:	"Veltra Tarnith" veltra-tarnith -s \n
CONF
chown -R "$USER_ID:$USER_ID" "$home"

as_user() {
  setpriv --reuid=$USER_ID --regid=$USER_ID --clear-groups env -i HOME="$home" PATH="$PREFIX/bin:/usr/bin:/bin" \
    DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$home/runtime" "$@"
}

as_user xscreensaver -no-splash -verbose >"$E2E_TMP/daemon.log" 2>&1 &
E2E_PIDS+=($!)
for i in $(seq 1 100); do
  as_user xscreensaver-command -activate >/dev/null 2>&1 && break
  sleep 0.1
done
for i in $(seq 1 100); do
  PROGRAM_PID=$(pgrep -u $USER_ID -x veltra-tarnith || true)
  [[ -n $PROGRAM_PID ]] && break
  sleep 0.05
done
check '[[ -n $PROGRAM_PID ]]' "the daemon did not run the program: $(tail -n 20 "$E2E_TMP/daemon.log")"

# Our window lives inside one of the daemon's windows, at that window's (the screen's) size.
for i in $(seq 1 100); do
  inside=""
  for daemon_window in $(xdotool search --maxdepth 1 --onlyvisible --class XScreenSaver 2>/dev/null); do
    inside+=$(xwininfo -id "$daemon_window" -children | grep '"veltra-tarnith"' || true)
  done
  [[ $inside == *1024x768+0+0* ]] && break
  sleep 0.05
done
check '[[ $inside == *1024x768+0+0* ]]' "no full-size window of ours inside the daemon's window: '$inside'"
child=$(grep -oE '0x[0-9a-f]+' <<<"$inside" | head -n1)
top=$(top_level_windows_of "$child")
check '[[ -z $top ]]' "the program shows a top-level window of its own: $top"
sleep 1
body=$(colour_pixels 1024x768+0+0 0 128 0)
back=$(colour_pixels 1024x768+0+0 0 0 120)
check '[[ $body -ge 100 && $back -gt $((1024 * 384)) ]]' "under the daemon: $body rain and $back background pixels"

# Ended: gone, or only waiting for the daemon to collect its exit status.
ended() { [[ $(ps -o stat= -p "$PROGRAM_PID" 2>/dev/null || true) != [^Z]* ]]; }
before=$(stat -c %i "$SETTINGS")
deactivate() {
  as_user xscreensaver-command -deactivate >>"$E2E_TMP/command.log" 2>&1 || true
  start=$(date +%s%N)
  while ! ended && (($(date +%s%N) - start < 1500000000)); do sleep 0.02; done
  elapsed_ms=$((($(date +%s%N) - start) / 1000000))
}
deactivate
# On a loaded machine the daemon now and then drops a command (it answers, but does not act);
# ask once more, and time the ending from the command it acted on.
ended || deactivate
check 'ended' "the program still runs after two deactivations: $(tail -n 5 "$E2E_TMP/command.log") $(tail -n 20 "$E2E_TMP/daemon.log")"
check '[[ $elapsed_ms -le 1000 ]]' "the program took ${elapsed_ms} ms to end after deactivation"
check '[[ $(stat -c %i "$SETTINGS") != "$before" ]]' "deactivation did not rewrite the settings file"
echo "xscreensaver: ok (ended ${elapsed_ms} ms after deactivation)"
