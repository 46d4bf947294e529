#!/usr/bin/env bash
# The program as xsecurelock's saver, through the module the package installs
# (libexec/xsecurelock/saver_veltra-tarnith), on one X screen split into two RandR monitors,
# with a test-only auth module in place of the password prompt (XSECURELOCK_AUTH: "u" on its
# input unlocks, "n" closes the prompt without unlocking). Rain on both monitors under the
# lock; a key starts the prompt and both copies keep drawing; the unlock ends the copies with
# the settings file rewritten; with XSECURELOCK_SAVER_RESET_ON_AUTH_CLOSE=1 (SIGUSR1 to the
# copies as the prompt closes) both monitors keep drawing; a slide show with no picture it
# can show is started once per monitor, not again and again.
source "$(dirname "$0")/lib/xvfb.sh"
command -v xsecurelock >/dev/null || fail "xsecurelock is not installed (scripts/install-deps.sh)"
xvfb_start 1280x400
xrandr --setmonitor LEFT 640/169x400/106+0+0 screen >/dev/null
xrandr --setmonitor RIGHT 640/169x400/106+640+0 none >/dev/null
PREFIX="$E2E_TMP/prefix"
cmake --install "$(dirname "$1")" --prefix "$PREFIX" >"$E2E_TMP/install.log" || fail "install failed"
MODULE="$PREFIX/libexec/xsecurelock/saver_veltra-tarnith"
check '[[ -x $MODULE ]]' "no executable saver module at $MODULE"
# The program's folder is writable here: its settings live beside it.
SETTINGS="$PREFIX/bin/VeltraTarnith.dat"

# Counts the module's starts, then is the module (the locker restarts a saver that ends).
STARTS="$E2E_TMP/starts.log"
cat >"$PREFIX/libexec/xsecurelock/saver_counted" <<EOF
#!/bin/sh
echo "\$XSCREENSAVER_WINDOW" >>"$STARTS"
exec "$MODULE"
EOF
AUTH_LOG="$E2E_TMP/auth.log"
# xsecurelock takes only auth modules whose name starts with auth_.
AUTH="$E2E_TMP/auth_test"
cat >"$AUTH" <<EOF
#!/bin/sh
echo start >>"$AUTH_LOG"
trap 'echo end >>"$AUTH_LOG"' EXIT
while c=\$(dd bs=1 count=1 2>/dev/null) && [ -n "\$c" ]; do
  [ "\$c" = u ] && exit 0
  [ "\$c" = n ] && exit 1
done
exit 1
EOF
chmod 755 "$AUTH" "$PREFIX/libexec/xsecurelock/saver_counted"

BACK="0 0 80"
FONT="0 160 0"
settings() {
  write_settings "$1" "Fixedsys" "13 1" "255 255 255" "$FONT" "$BACK" "1 1 1" "endMusic" "${@:2}" "endPictures"
  touch -d '2001-01-01' "$SETTINGS"
}
rewritten() { [[ $(stat -c %Y "$SETTINGS") -gt 978307200 ]]; }
copies() { pgrep -f "^$PREFIX/.*veltra-tarnith /s" || true; }
rain_pixels() { convert "$1" -crop "$2" -depth 8 -format %c histogram:info:- | awk -v c="(${FONT// /,})" '
  { gsub(/ /, "") } index($0, c) { split($0, n, ":"); s += n[1] } END { print s + 0 }'; }
HALVES=(640x400+0+0 640x400+640+0)

lock() {
  : >"$STARTS"
  : >"$AUTH_LOG"
  env HOME="$E2E_TMP" XSECURELOCK_AUTH="$AUTH" XSECURELOCK_SAVER="$PREFIX/libexec/xsecurelock/saver_counted" "$@" \
    xsecurelock >"$E2E_TMP/locker.log" 2>&1 &
  PROGRAM_PID=$!
  E2E_PIDS+=($PROGRAM_PID)
}

# Waits (bounded) until both monitors show rain in the font colour.
wait_rain() {
  local i half ok
  for i in $(seq 1 50); do
    screenshot "$E2E_TMP/rain.png"
    ok=1
    for half in "${HALVES[@]}"; do (($(rain_pixels "$E2E_TMP/rain.png" "$half") >= 100)) || ok=0; done
    ((ok)) && return 0
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the locker ended: $(cat "$E2E_TMP/locker.log")"
    sleep 0.2
  done
  fail "no rain on both monitors under the lock: $(cat "$E2E_TMP/locker.log")"
}

# Both monitors still show rain and it moved on in a second: the copies keep drawing.
expect_drawing() {
  local what=$1 half
  screenshot "$E2E_TMP/a.png"
  sleep 1
  screenshot "$E2E_TMP/b.png"
  for half in "${HALVES[@]}"; do
    check '(($(rain_pixels "$E2E_TMP/b.png" "$half") >= 100))' "$what: no rain at $half"
    convert "$E2E_TMP/a.png" -crop "$half" +repage "$E2E_TMP/a-half.png"
    convert "$E2E_TMP/b.png" -crop "$half" +repage "$E2E_TMP/b-half.png"
    changed=$(compare -metric AE "$E2E_TMP/a-half.png" "$E2E_TMP/b-half.png" null: 2>&1 || true)
    check '[[ ${changed%% *} -gt 0 ]]' "$what: the rain at $half stands still"
  done
}

# Starts the prompt with a key and waits (bounded) for the auth module.
open_prompt() {
  local before i
  before=$(grep -c start "$AUTH_LOG" || true)
  # The locker may not hold the keyboard yet: the key again every second.
  for i in $(seq 1 50); do
    ((i % 10 == 1)) && xdotool key a
    (($(grep -c start "$AUTH_LOG" || true) > before)) && return 0
    sleep 0.1
  done
  fail "a key did not start the prompt: $(cat "$E2E_TMP/locker.log")"
}

# The unlock: the locker ends with 0, and so do the copies (bounded), the file rewritten.
unlock() {
  local i
  (($(grep -c start "$AUTH_LOG" || true) > $(grep -c end "$AUTH_LOG" || true))) || open_prompt
  xdotool type u
  wait_exit 5
  check '[[ $PROGRAM_RC -eq 0 ]]' "the locker ended with $PROGRAM_RC: $(cat "$E2E_TMP/locker.log")"
  for i in $(seq 1 40); do
    [[ -z $(copies) ]] && break
    sleep 0.05
  done
  check '[[ -z $(copies) ]]' "copies still run after the unlock: $(copies)"
  check 'rewritten' "the settings file was not rewritten at the unlock"
}

# --- The rain under the lock, on both monitors, also while the prompt is up.
settings "0 0 0"
lock
wait_rain
check '[[ $(wc -l <"$STARTS") -eq 2 ]]' "not one copy per monitor: $(wc -l <"$STARTS") starts"
open_prompt
expect_drawing "under the prompt"
unlock

# --- The prompt closed without an unlock, with the reset asked for: SIGUSR1 to each copy,
# which goes on drawing; none had to be started again.
settings "0 0 0"
lock XSECURELOCK_SAVER_RESET_ON_AUTH_CLOSE=1
wait_rain
open_prompt
xdotool type n
for i in $(seq 1 50); do
  grep -q "auth child failed" "$E2E_TMP/locker.log" && break
  sleep 0.1
done
grep -q "auth child failed" "$E2E_TMP/locker.log" || fail "the prompt did not close: $(cat "$E2E_TMP/locker.log")"
sleep 0.5
expect_drawing "after the reset"
check '[[ $(wc -l <"$STARTS") -eq 2 ]]' "copies were started again after the reset: $(wc -l <"$STARTS") starts"
unlock

# --- A slide show with no picture it can show: each copy keeps its monitor in the
# background colour until the unlock, started once.
printf 'not a picture' >"$E2E_TMP/damaged.jpg"
settings "1 0 0" "$E2E_TMP/damaged.jpg"
lock
for i in $(seq 1 50); do
  [[ $(wc -l <"$STARTS") -ge 2 ]] && break
  sleep 0.1
done
sleep 3
check '[[ $(wc -l <"$STARTS") -eq 2 ]]' "the slide show with nothing to show was started $(wc -l <"$STARTS") times in 3 s"
screenshot "$E2E_TMP/still.png"
for xy in "0 0" "639 399" "640 0" "1279 399"; do
  read -r x y <<<"$xy"
  check '[[ $(convert "$E2E_TMP/still.png" -crop "1x1+$x+$y" -depth 8 txt:- | grep -c "(${BACK// /,})") -eq 1 ]]' \
    "the monitors do not keep the background colour at $xy"
done
unlock
check 'grep -qF "$E2E_TMP/damaged.jpg" "$SETTINGS"' "the picture list was lost: $(cat "$SETTINGS")"
echo "PASS: xsecurelock"
