#!/usr/bin/env bash
# The saver's own X host: a saver start maps no Qt library; while another window covers it
# the saver sleeps (no frames, hardly a wake-up) and draws again once uncovered; a 2x desktop
# scale (Xft.dpi 192) doubles the glyph cells and leaves the box as it is, and the Qt host
# draws sharp at 2x too; without shared memory the pixels are the same.
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_start 1024x768
install_program "$1"
write_settings "0 0 0" "Fixedsys" "13 1" "255 255 255" "255 160 0" "0 0 96" "1 1 1" "endMusic" "endPictures"

wakes() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$PROGRAM_PID/task/$PROGRAM_PID/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$PROGRAM_PID/stat"; }

start_saver() {
  xdotool mousemove 300 300
  start_program /s "$@"
  SAVER_WINDOW=$(wait_for_window)
  sleep 0.5
}

# The SYSTEM FAILED box (1024x768: 437,370 - 587,398) during the exit pause, saved as $1.
box_shot() {
  xdotool key a
  sleep 0.4
  import -window root -crop 150x28+437+370 +repage "$1"
  wait_exit 8
  check '[[ $PROGRAM_RC -eq 0 ]]' "exit code $PROGRAM_RC"
}

# --- No Qt in a saver start that shows no box.
start_saver
qt=$(grep -c 'libQt' "/proc/$PROGRAM_PID/maps" || true)
check '[[ $qt -eq 0 ]]' "the saver maps $qt Qt library pages: $(grep -o '/[^ ]*libQt[^ ]*' "/proc/$PROGRAM_PID/maps" | sort -u | head -3)"
echo "resident: $(awk '/^VmRSS/ {print $2, $3}' "/proc/$PROGRAM_PID/status") at 1024x768"

# --- Covered by another window: asleep; uncovered: drawing again.
xev -geometry 1024x768+0+0 -name veltra-cover -event structure >/dev/null 2>&1 &
COVER_PID=$!
E2E_PIDS+=($COVER_PID)
for _ in $(seq 1 100); do
  xdotool search --onlyvisible --name '^veltra-cover$' >/dev/null 2>&1 && break
  sleep 0.05
done
sleep 0.5
w0=$(wakes) c0=$(cpu_ticks)
screenshot "$E2E_TMP/covered-a.png"
sleep 3
w1=$(wakes) c1=$(cpu_ticks)
screenshot "$E2E_TMP/covered-b.png"
check 'cmp -s "$E2E_TMP/covered-a.png" "$E2E_TMP/covered-b.png"' "the screen changed while the saver was covered"
echo "covered for 3 s: $((w1 - w0)) wake-ups, $((c1 - c0)) CPU ticks of $(getconf CLK_TCK)/s"
# Drawing at 20 frames a second wakes the loop 60 times in 3 s at the least.
check '[[ $((w1 - w0)) -lt 20 ]]' "the covered saver woke $((w1 - w0)) times in 3 s: it goes on drawing"
kill "$COVER_PID"
wait "$COVER_PID" 2>/dev/null || true
sleep 0.5
screenshot "$E2E_TMP/uncovered-a.png"
w2=$(wakes)
sleep 1
screenshot "$E2E_TMP/uncovered-b.png"
check '! cmp -s "$E2E_TMP/uncovered-a.png" "$E2E_TMP/uncovered-b.png"' "no drawing after the cover went"
check '[[ $(($(wakes) - w2)) -ge 15 ]]' "the uncovered saver woke only $(($(wakes) - w2)) times in a second"
# The rain's row pitch, the height of its glyph cells, over three shots named $1-*.png.
cell_height() {
  for i in 1 2 3; do
    screenshot "$1-$i.png"
    sleep 0.3
  done
  python3 "$(dirname "$0")/lib/shot.py" pitch 0 0 96 "$1"-*.png
}
cell_plain=$(cell_height "$E2E_TMP/rain-plain")
box_shot "$E2E_TMP/box-plain.png"

# --- A 2x desktop scale: the same window and box, the glyph cells twice as tall (the font
# height is in logical pixels).
xrdb -merge <<<"Xft.dpi: 192"
QT_SCALE_FACTOR=2 GDK_SCALE=2 QT_ENABLE_HIGHDPI_SCALING=1 start_saver
geometry=$(xdotool getwindowgeometry "$SAVER_WINDOW" | sed -n 3p | awk '{print $2}')
check '[[ $geometry == 1024x768 ]]' "at 2x the saver window is $geometry"
sleep 1
cell_scaled=$(cell_height "$E2E_TMP/rain-scaled")
echo "glyph cells: $cell_plain px unscaled, $cell_scaled px at Xft.dpi 192"
check '[[ $cell_plain -eq 13 && $cell_scaled -eq 26 ]]' \
  "glyph cells $cell_plain px unscaled and $cell_scaled px at Xft.dpi 192: not twice as tall"
box_shot "$E2E_TMP/box-scaled.png"
check 'cmp -s <(convert "$E2E_TMP/box-plain.png" rgb:-) <(convert "$E2E_TMP/box-scaled.png" rgb:-)' \
  "the box differs at a 2x scale"
xrdb -remove

# --- The Qt host (here by -platform) at a 2x scale draws in device pixels too: the cells twice
# as tall, and sharp rather than a picture enlarged twice (where every pixel pair is equal).
QT_SCALE_FACTOR=2 start_saver -platform xcb
sleep 1
cell_qt=$(cell_height "$E2E_TMP/rain-qt")
split=$(python3 "$(dirname "$0")/lib/shot.py" split "$E2E_TMP/rain-qt-1.png")
echo "Qt host at 2x: glyph cells $cell_qt px, $split differing pixel pairs"
check '[[ $cell_qt -eq 26 && $split -ge 100 ]]' \
  "the Qt host at 2x: cells $cell_qt px, $split differing pixel pairs (an enlarged picture has none)"
xdotool key a
wait_exit 8

# --- Without MIT-SHM (a remote display): the same pixels, the rain too.
xvfb_start 1024x768 -extension MIT-SHM
check '! xdpyinfo | grep -q MIT-SHM' "the second server still offers MIT-SHM"
start_saver
sleep 0.5
body=$(colour_pixels 1024x768+0+0 255 160 0)
check '[[ $body -ge 100 ]]' "without shared memory only $body rain pixels"
box_shot "$E2E_TMP/box-noshm.png"
check 'cmp -s <(convert "$E2E_TMP/box-plain.png" rgb:-) <(convert "$E2E_TMP/box-noshm.png" rgb:-)' \
  "the box differs without shared memory"
echo "xcb_host: ok"
