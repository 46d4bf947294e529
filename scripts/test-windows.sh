#!/usr/bin/env bash
# Cross-builds the Windows program and the portable tests, reads the program's manifest back,
# runs the tests under wine in a fresh prefix of their own (on a virtual X server, where their
# dialogs open), then the end-to-end scripts of tests/e2e/windows (each in its own prefix, on
# its own virtual X server). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-windows.sh
status=0

# The manifest inside the .scr, read back with the cross windres as Windows would find it
# (resource type 24, id 1): per-monitor DPI awareness v2 falling back to the system's scale,
# common controls 6, the user's own rights, Windows 7 to 11.
manifest=$(x86_64-w64-mingw32-windres -i build-windows/VeltraTarnith.scr -O rc |
  sed -n '/^1 24 /,/^END/p' | sed -E 's/^ *"//; s/\\n"$//; s/""/"/g')
for needed in 'level="asInvoker"' '>PerMonitorV2, System</dpiAwareness>' '>true</dpiAware>' \
  'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
  '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' '{1f676c76-80e1-4239-95bb-83d0f6d0da78}' \
  '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}' '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}'; do
  if ! tr -s ' \n' ' ' <<<"$manifest" | grep -qF -- "$needed"; then
    echo "FAILED: the .scr's manifest lacks $needed" >&2
    status=1
  fi
done
prefix=$(mktemp -d "${TMPDIR:-/tmp}/veltra-wine.XXXXXX")
# The test programs' own display: the dialogs they open are answered there.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$prefix.display" 2>/dev/null &
xvfb_pid=$!
cleanup() {
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$prefix" "$prefix.display"
}
trap cleanup EXIT
for _ in $(seq 1 100); do
  [[ -s "$prefix.display" ]] && break
  sleep 0.05
done
export DISPLAY=":$(cat "$prefix.display")"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
timeout 120 wineboot -i >/dev/null 2>&1

# Tests that hold for the Linux hosts only, left out here:
#  - the Linux font rules, and the glyph metrics and shapes of the fonts they pick (under wine every face
#    is one font, and GDI's metrics are its own);
#  - the settings file's inode (Windows files have none).
declare -A skip=(
  [test_app]="FormMessages.EachModeHandsOnWhatItShould"
  [test_host]="TextRaster.ClassicFaceNamesResolveThroughTheProjectRules"
  [test_rain]="RainRaster.FastPathDrawsThePixelsOfThePlainPath:CodeRainSetup.SlotPitchIsTheAdvanceOfTheFacesWidestGlyph:CodeRainFrame.PreviousHeadShowsBesideANarrowerGlyph"
  [test_slideshow]="Reveal.FirstStageTintsTheGlyphsWithThePicture"
)
for exe in build-windows/tests/test_*.exe; do
  name=$(basename "$exe" .exe)
  filter="*"
  [[ -n "${skip[$name]:-}" ]] && filter="*-${skip[$name]}"
  echo "== $name (wine)"
  # wine may report a crash of the program (its debugger's backtrace) with exit code 0: a run
  # counts only when the test program itself said every test passed.
  if out=$(timeout 300 wine "$exe" --gtest_brief=1 --gtest_filter="$filter" 2>&1); then rc=0; else rc=$?; fi
  printf '%s\n' "$out"
  if [[ $rc -ne 0 ]] || ! grep -q '^\[  PASSED  \]' <<<"$out" || grep -q '^\[  FAILED  \]' <<<"$out"; then
    echo "FAILED: $name under wine" >&2
    status=1
  fi
done
WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
unset WINEPREFIX DISPLAY
for script in tests/e2e/windows/*.sh; do
  echo "== $(basename "$script") (wine)"
  if ! timeout 300 bash "$script" build-windows/VeltraTarnith.scr; then
    echo "FAILED: $script" >&2
    status=1
  fi
done
exit $status
