# Sourced by the Wayland end-to-end scripts, after lib/xvfb.sh (its scratch folder, program
# and wait helpers): a private headless sway with outputs of chosen sizes and scales.
#
#   sway_start                     # exports WAYLAND_DISPLAY (a path) and SWAYSOCK
#   sway_output NAME WxH X Y SCALE # sizes and places an output (creates it when missing)
#   sway_pointer HELPER            # gives the seat a pointer device
#   grab OUTPUT FILE               # screenshot of one output, in its device pixels

SWAY_USER_OPTS=()

sway_start() {
  [[ -n "$E2E_TMP" ]] || e2e_tmpdir
  unset DISPLAY WAYLAND_SOCKET SWAYLOCK_PLUGIN_OUTPUT_NAME
  local rt="$E2E_TMP/sway-runtime" cfg="$E2E_TMP/sway.conf"
  mkdir -p "$rt"
  chmod 700 "$rt"
  printf 'xwayland disable\noutput HEADLESS-1 resolution 1920x1080 position 0 0\n' >"$cfg"
  # sway refuses to run as root: it runs as nobody then, in a runtime folder of its own.
  if [[ $(id -u) -eq 0 ]]; then
    chmod 711 "$E2E_TMP"
    chmod 644 "$cfg"
    chown nobody "$rt"
    SWAY_USER_OPTS=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  env XDG_RUNTIME_DIR="$rt" HOME="$E2E_TMP" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${SWAY_USER_OPTS[@]}" sway -c "$cfg" >"$E2E_TMP/sway.log" 2>&1 &
  E2E_PIDS+=($!)
  local i
  for i in $(seq 1 100); do
    [[ -S "$rt/wayland-1" ]] && compgen -G "$rt/sway-ipc.*" >/dev/null && break
    sleep 0.05
  done
  [[ -S "$rt/wayland-1" ]] || fail "sway did not start: $(tail -5 "$E2E_TMP/sway.log")"
  export WAYLAND_DISPLAY="$rt/wayland-1"
  SWAYSOCK=$(compgen -G "$rt/sway-ipc.*")
  export SWAYSOCK
  for i in $(seq 1 100); do
    swaymsg -t get_outputs >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  fail "sway does not answer"
}

sway_output() {
  local name=$1 size=$2 x=$3 y=$4 scale=$5 i
  if ! swaymsg -t get_outputs | grep -q "\"$name\""; then
    swaymsg create_output >/dev/null
  fi
  swaymsg output "$name" resolution "$size" position "$x" "$y" scale "$scale" >/dev/null
  for i in $(seq 1 100); do
    swaymsg -t get_outputs | grep -q "\"$name\"" && return 0
    sleep 0.05
  done
  fail "no output $name"
}

sway_pointer() {
  local helper=$1 i
  "$helper" >"$E2E_TMP/pointer.log" 2>&1 &
  E2E_PIDS+=($!)
  for i in $(seq 1 100); do
    grep -q ready "$E2E_TMP/pointer.log" && return 0
    sleep 0.05
  done
  fail "no pointer device: $(cat "$E2E_TMP/pointer.log")"
}

grab() {
  grim -o "$1" "$2"
}

# Waits (bounded) until the output shows the colour in both its corners: the saver covers it.
# The process (the program's by default) must live meanwhile.
sway_wait_drawn() {  # OUTPUT "R G B" [PID]
  local output=$1 colour=$2 pid=${3:-$PROGRAM_PID} file="$E2E_TMP/wait.png" i w h
  local shot="python3 $(dirname "${BASH_SOURCE[0]}")/shot.py"
  for i in $(seq 1 60); do
    rm -f "$file"
    grab "$output" "$file" 2>/dev/null || true
    if [[ -s "$file" ]]; then
      read -r w h < <($shot size "$file")
      [[ $($shot count "$file" 0 0 1 1 $colour) == 1 && $($shot count "$file" $((w - 1)) $((h - 1)) 1 1 $colour) == 1 ]] &&
        return 0
    fi
    kill -0 "$pid" 2>/dev/null || fail "program ended: $(tail -n 5 "$E2E_TMP"/*.log 2>/dev/null)"
    sleep 0.1
  done
  fail "$output never showed the saver"
}
