#!/usr/bin/env bash
# The code rain on the real executable: screenshots of the running saver hold the background,
# the head, body, glow, fade and static colours, and the picture moves.
source "$(dirname "$0")/lib/xvfb.sh"
xvfb_start 1024x768
install_program "$1"

# Count of pixels of one colour in a histogram file ("count r g b" lines).
count_of() {
  awk -v c="$2 $3 $4" '$2 " " $3 " " $4 == c { print $1; found = 1 } END { if (!found) print 0 }' "$1"
}

# Runs the saver with the given settings lines, takes two screenshots a second apart and
# leaves their histograms in $E2E_TMP/a.hist and b.hist.
shoot() {
  write_settings "$@"
  start_program /s
  wait_for_window >/dev/null
  sleep 3
  screenshot "$E2E_TMP/a.png"
  sleep 1
  screenshot "$E2E_TMP/b.png"
  kill "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
  histogram "$E2E_TMP/a.png" >"$E2E_TMP/a.hist"
  histogram "$E2E_TMP/b.png" >"$E2E_TMP/b.hist"
  check '! cmp -s "$E2E_TMP/a.png" "$E2E_TMP/b.png"' "the picture did not change in a second"
}

# Expects colour R G B in one of the two screenshots at least N times.
expect_colour() {
  local what=$1 n=$2 r=$3 g=$4 b=$5 a b2
  a=$(count_of "$E2E_TMP/a.hist" "$r" "$g" "$b")
  b2=$(count_of "$E2E_TMP/b.hist" "$r" "$g" "$b")
  check "[[ $a -ge $n || $b2 -ge $n ]]" "$what ($r,$g,$b): $a and $b2 pixels, expected at least $n"
}

# The background fills most of the screen.
expect_background() {
  local r=$1 g=$2 b=$3 top
  top=$(awk '$1 > max { max = $1; c = $2 " " $3 " " $4 } END { print c }' "$E2E_TMP/a.hist")
  check "[[ '$top' == '$r $g $b' ]]" "the commonest colour is ($top), not the background ($r $g $b)"
  local count
  count=$(count_of "$E2E_TMP/a.hist" "$r" "$g" "$b")
  check "[[ $count -gt $((1024 * 768 / 2)) ]]" "the background covers only $count pixels"
}

# Default settings: white heads, green (0,128,0) body, glow (0,254,0), fades toward black,
# static glyphs (0,64,0), black background.
shoot
expect_background 0 0 0
expect_colour head 20 255 255 255
expect_colour body 200 0 128 0
expect_colour glow 5 0 254 0
expect_colour "first fade" 5 0 103 0
expect_colour "fourth fade" 5 0 28 0
expect_colour static 5 0 64 0

# Own colours and levels: red heads, cyan-ish body over navy, statics at half the packed
# font colour: (0,200,200) gives (0,100,100).
shoot "0 0 0" "Courier New" "16 0" "255 0 0" "0 200 200" "0 0 80" "3 2 2"
expect_background 0 0 80
expect_colour head 20 255 0 0
expect_colour body 200 0 200 200
expect_colour static 5 0 100 100
# Fade 1 toward the navy window: 0 + (0 div 5), 200 + (-200 div 5), 200 + (-120 div 5).
expect_colour "first fade" 5 0 160 176
echo "code_rain: ok"
