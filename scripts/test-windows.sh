#!/usr/bin/env bash
# Cross-builds the Windows program and the portable tests, runs the tests under wine in a
# fresh prefix of their own, then the end-to-end scripts of tests/e2e/windows (each in its own
# prefix, on its own virtual X server). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-windows.sh
prefix=$(mktemp -d "${TMPDIR:-/tmp}/veltra-wine.XXXXXX")
cleanup() {
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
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
status=0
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
unset WINEPREFIX
for script in tests/e2e/windows/*.sh; do
  echo "== $(basename "$script") (wine)"
  if ! timeout 300 bash "$script" build-windows/VeltraTarnith.scr; then
    echo "FAILED: $script" >&2
    status=1
  fi
done
exit $status
