# Sourced by the measure scripts, after tests/e2e/lib/xvfb.sh: the program and its settings.
#
#   install_measured EXE [SETTINGS LINE 1..7 [LISTS...]]
#     installs EXE with the settings given (the default file without them; seven lines get
#     empty lists), and VELTRA_BASE's older build beside it in $E2E_TMP/base with the same
#     file; sets BASE (empty without one).
install_measured() {
  install_program "$1"
  shift
  if [[ $# -gt 7 ]]; then
    write_settings "$@"  # the lists too, each with its end marker
  elif [[ $# -eq 7 ]]; then
    write_settings "$@" endMusic endPictures
  else
    write_settings
  fi
  BASE=${VELTRA_BASE:-}
  if [[ -n $BASE ]]; then
    mkdir -p "$E2E_TMP/base"
    cp "$BASE" "$E2E_TMP/base/veltra-tarnith"
    cp "$(dirname "$BASE")/veltra-fonts.conf" "$SETTINGS" "$E2E_TMP/base/"
  fi
}
