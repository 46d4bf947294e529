# Sourced by the Windows end-to-end scripts, after lib/xvfb.sh: the .scr under wine in a
# fresh prefix of its own, on the private X server (with openbox, so activation and closing
# behave as on a desktop).
#
#   wine_start                    # fresh prefix, openbox; exports WINEPREFIX
#   install_scr SCR               # copies the .scr into $PROG_DIR (a Windows path: $WIN_PROG_DIR)
#   start_scr ARGS...             # runs it in the background ($PROGRAM_PID)
#   wait_for_scr_window NAME [PID]  # until a window of that name is mapped, while the program
#                                 # (or PID) runs; prints its id
#   scr_running                   # whether the .scr still runs
#   wait_for_scr_rain WHAT        # until the code rain (font colour 0 128 0) fills the screen

wine_start() {
  [[ -n "$E2E_TMP" ]] || e2e_tmpdir
  export WINEPREFIX="$E2E_TMP/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export HOME="$E2E_TMP"
  openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_PIDS+=($!)
  timeout 120 wineboot -i >"$E2E_TMP/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -5 "$E2E_TMP/wineboot.log")"
  trap 'wineserver -k 2>/dev/null || true; e2e_cleanup' EXIT
}

install_scr() {
  PROG_DIR="$E2E_TMP/prog"
  mkdir -p "$PROG_DIR"
  cp "$1" "$PROG_DIR/VeltraTarnith.scr"
  PROGRAM="$PROG_DIR/VeltraTarnith.scr"
  SETTINGS="$PROG_DIR/VeltraTarnith.dat"
}

start_scr() {
  wine "$PROGRAM" "$@" >"$E2E_TMP/program.log" 2>&1 &
  PROGRAM_PID=$!
  E2E_PIDS+=($PROGRAM_PID)
}

scr_running() { kill -0 "$PROGRAM_PID" 2>/dev/null; }

# wine's windows belong to wine's processes, not to the one started: they are found by name.
wait_for_scr_window() {
  local name=$1 pid=${2:-$PROGRAM_PID} i id
  for i in $(seq 1 400); do
    id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n1 || true)
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || fail "program ended before showing '$name': $(cat "$E2E_TMP/program.log")"
    sleep 0.05
  done
  fail "no window named '$name' appeared"
}

# Waits (10 s at most) until the screen shows the code rain: over 2000 pixels of the font
# colour 0 128 0 the scripts' settings use. WHAT names the run in the failure.
wait_for_scr_rain() {
  local what=$1 i green=0
  for i in $(seq 1 100); do
    green=$(colour_pixels 1024x768+0+0 0 128 0)
    ((green > 2000)) && return 0
    sleep 0.1
  done
  fail "$what: no code rain ($green pixels of the font colour)"
}
