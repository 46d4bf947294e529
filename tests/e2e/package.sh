#!/usr/bin/env bash
# The Debian package: CPack builds it from the build tree; its control fields name the
# libraries the program links and what it loads at run time; its files are where Debian and
# the XScreenSaver daemon look for them; lintian finds no error; the desktop entry, the
# AppStream data and the daemon's description validate; the licence is MIT throughout; and
# the saver, unpacked into a scratch root and started through the daemon's link, covers the
# screen and ends on a key.
source "$(dirname "$0")/lib/xvfb.sh"
e2e_tmpdir
BUILD_DIR=$(cd "$(dirname "$1")" && pwd)

cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$E2E_TMP/pkg" >"$E2E_TMP/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 20 "$E2E_TMP/cpack.log")"
DEB="$E2E_TMP/pkg/veltra-tarnith_1.23_amd64.deb"
check '[[ -s $DEB ]]' "no $DEB: $(ls "$E2E_TMP/pkg")"

# Control fields.
field() { dpkg-deb -f "$DEB" "$1"; }
check '[[ $(field Package) == veltra-tarnith && $(field Version) == 1.23 && $(field Architecture) == amd64 ]]' \
  "package identity: $(field Package) $(field Version) $(field Architecture)"
depends=$(field Depends)
# (No early exits in these pipes: with pipefail, a writer cut off by its reader fails them.)
has_depend() { tr ',' '\n' <<<"$depends" | sed -E 's/^ +//; s/ .*//' | grep -x "$1" >/dev/null; }
# Every library the program links, by the package that holds it on this machine...
for lib in $(objdump -p "$1" | awk '$1 == "NEEDED" {print $2}'); do
  path=$(ldconfig -p | awk -v l="$lib" '$1 == l && /x86-64/ && !found {print $NF; found = 1}')
  check '[[ -n $path ]]' "the program links $lib, which is not installed here"
  owner=$({ dpkg -S "$path" || dpkg -S "$(readlink -f "$path")" || true; } 2>/dev/null | sed -n '1s/:.*//p')
  check '[[ -n $owner ]]' "no package holds $path"
  check 'has_depend "$owner"' "$lib ($owner) is not among the dependencies: $depends"
done
# ...what it finds only at run time, and the fonts its font rules name.
for package in libjpeg62-turbo libpng16-16 fonts-dejavu-core fonts-liberation; do
  check 'has_depend $package' "$package is not among the dependencies: $depends"
done
# libmpv is loaded when music first plays: recommended, not required.
mpv_owner=$(dpkg -S "$(readlink -f /usr/lib/x86_64-linux-gnu/libmpv.so.2)" | cut -d: -f1)
check '[[ $(field Recommends) == *"$mpv_owner"* ]]' "libmpv ($mpv_owner) not recommended: $(field Recommends)"
check '! has_depend "$mpv_owner"' "libmpv is a hard dependency"
# The dialog's Wayland platform plugin: recommended.
check '[[ $(field Recommends) == *qt6-wayland* ]]' "qt6-wayland not recommended: $(field Recommends)"
# The face the katakana glyph set is drawn in: recommended.
check '[[ $(field Recommends) == *fonts-ipafont-gothic* ]]' "fonts-ipafont-gothic not recommended: $(field Recommends)"
# Each package once.
twice=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ +//; s/ .*//' | sort | uniq -d)
check '[[ -z $twice ]]' "listed more than once among the dependencies: $twice"
check '[[ -n $(field Description) && -n $(field Maintainer) && $(field Section) == x11 ]]' "control fields incomplete"

# Contents: paths, the daemon's link, owners.
contents=$(dpkg-deb -c "$DEB")
for path in usr/bin/veltra-tarnith usr/share/veltra-tarnith/veltra-fonts.conf \
  usr/share/applications/veltra-tarnith.desktop usr/share/man/man6/veltra-tarnith.6.gz \
  usr/share/metainfo/invalid.veltra_tarnith.veltra_tarnith.metainfo.xml \
  usr/share/xscreensaver/config/veltra-tarnith.xml \
  usr/share/doc/veltra-tarnith/copyright usr/share/doc/veltra-tarnith/changelog.gz \
  usr/lib/x86_64-linux-gnu/veltra-tarnith/veltra-tarnith-qt.so; do
  check 'grep -qE " \./$path\$" <<<"$contents"' "not in the package: $path"
done
check 'grep -qF "./usr/libexec/xscreensaver/veltra-tarnith -> ../../bin/veltra-tarnith" <<<"$contents"' \
  "no link where the daemon looks for savers: $(grep libexec <<<"$contents" || true)"
# xsecurelock's saver module, executable, where Debian's xsecurelock looks for its helpers.
check 'grep -qE "^-rwxr-xr-x .* \./usr/libexec/xsecurelock/saver_veltra-tarnith\$" <<<"$contents"' \
  "no executable xsecurelock module: $(grep xsecurelock <<<"$contents" || true)"
check '[[ $(field Suggests) == *xsecurelock* ]]' "xsecurelock not suggested: $(field Suggests)"
others=$(awk '$2 != "root/root"' <<<"$contents")
check '[[ -z $others ]]' "files not owned by root: $others"

# lintian: no errors (warnings are printed, not fatal).
lintian --fail-on error "$DEB" >"$E2E_TMP/lintian.log" 2>&1 || fail "lintian: $(cat "$E2E_TMP/lintian.log")"
grep -E '^[EW]: ' "$E2E_TMP/lintian.log" || true

ROOT="$E2E_TMP/root"
dpkg -x "$DEB" "$ROOT"
validation=$(desktop-file-validate "$ROOT/usr/share/applications/veltra-tarnith.desktop" 2>&1) ||
  fail "desktop entry: $validation"
check '[[ -z $validation ]]' "desktop entry remarks: $validation"
appstreamcli validate --no-net "$ROOT"/usr/share/metainfo/*.metainfo.xml >"$E2E_TMP/appstream.log" 2>&1 ||
  fail "AppStream data: $(cat "$E2E_TMP/appstream.log")"
# The licence: the package's copyright file carries the LICENSE file's own text, and the
# AppStream data names the same licence.
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
check '[[ $(head -n 1 "$SOURCE_DIR/LICENSE") == "MIT License" ]]' "LICENSE is not the MIT licence"
copyright="$ROOT/usr/share/doc/veltra-tarnith/copyright"
# The stand-alone License paragraph's text, its "." lines blank again, against LICENSE's
# text from "Permission" on.
granted=$(awk '/^License: / {n++} n == 2 && /^ / {sub(/^ /, ""); if ($0 == ".") $0 = ""; print}' "$copyright")
licence=$(sed -n '/^Permission/,$p' "$SOURCE_DIR/LICENSE")
check '[[ -n $granted && $granted == "$licence" ]]' \
  "the copyright file does not carry LICENSE's text: $granted"
check 'grep -qx "License: Expat" "$copyright" && ! grep -qi "rights reserved" "$copyright"' \
  "the copyright file names another licence: $(grep License "$copyright")"
check '[[ $(xmllint --xpath "string(//project_license)" "$ROOT"/usr/share/metainfo/*.metainfo.xml) == MIT ]]' \
  "the AppStream data names another licence"
config="$ROOT/usr/share/xscreensaver/config/veltra-tarnith.xml"
xmllint --noout "$config" || fail "the daemon's description is not well-formed XML"
check '[[ $(xmllint --xpath "string(/screensaver/@name)" "$config") == veltra-tarnith ]]' "the description names another program"
# The daemon's settings panel wants switches that begin with a hyphen; "-s" is the saver.
check '[[ $(xmllint --xpath "string(/screensaver/command/@arg)" "$config") == -s ]]' "the description does not start the saver with -s"
check '[[ $(xmllint --xpath "string(/screensaver/_description)" "$config") == *"own settings"* ]]' \
  "the description does not say where the settings are made"
manual=$(MANWIDTH=100 man -l "$ROOT/usr/share/man/man6/veltra-tarnith.6.gz" 2>/dev/null)
check 'grep -qx NAME <<<"$manual" && grep -qF "veltra-tarnith - " <<<"$manual"' "the manual page does not read"
check 'grep -qx "exec \"\$here/../../bin/veltra-tarnith\" /s" "$ROOT/usr/libexec/xsecurelock/saver_veltra-tarnith"' \
  "the xsecurelock module does not start /usr/bin/veltra-tarnith /s"
missing=$(ldd "$ROOT/usr/bin/veltra-tarnith" | grep "not found" || true)
check '[[ -z $missing ]]' "unresolved libraries: $missing"

# The unpacked saver, started as the daemon would start it, by a user who cannot write the
# program's folder: it reads the settings from that user's folder, covers the screen with
# their background and ends on a key, rewriting them.
xvfb_start 800x600
chmod -R go+rX "$E2E_TMP"
home="$E2E_TMP/home"
mkdir -p "$home/.config/veltra-tarnith" "$home/runtime"
chmod 700 "$home/runtime"
SETTINGS="$home/.config/veltra-tarnith/VeltraTarnith.dat"
write_settings "0 0 0" "Fixedsys" "13 1" "255 255 255" "0 128 0" "0 90 0" "1 1 1" "endMusic" "endPictures"
chown -R 65534:65534 "$home"
PROGRAM="$ROOT/usr/libexec/xscreensaver/veltra-tarnith"
setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME="$home" DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb \
  XDG_RUNTIME_DIR="$home/runtime" "$PROGRAM" /s >"$E2E_TMP/program.log" 2>&1 &
PROGRAM_PID=$!
E2E_PIDS+=($PROGRAM_PID)
wait_for_window >/dev/null
sleep 0.5
check '[[ $(pixel 799 599) == "0 90 0" ]]' "the installed saver does not cover the screen: $(pixel 799 599) $(cat "$E2E_TMP/program.log")"
before=$(stat -c %i "$SETTINGS")
xdotool key space
wait_exit 5
check '[[ $PROGRAM_RC -eq 0 ]]' "the installed saver ended with $PROGRAM_RC: $(cat "$E2E_TMP/program.log")"
check '[[ $(stat -c %i "$SETTINGS") != "$before" ]]' "the installed saver did not rewrite its settings"
check '[[ ! -e $ROOT/usr/bin/VeltraTarnith.dat ]]' "a settings file appeared in the program's folder"
# The unpacked dialog: the Qt module it loads is the package's own, found from the program's
# place (not the build tree's).
setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME="$home" DISPLAY="$DISPLAY" \
  XDG_RUNTIME_DIR="$home/runtime" "$ROOT/usr/bin/veltra-tarnith" /c >"$E2E_TMP/program.log" 2>&1 &
PROGRAM_PID=$!
E2E_PIDS+=($PROGRAM_PID)
wait_for_window >/dev/null
module=$(grep -o '/[^ ]*veltra-tarnith-qt\.so' "/proc/$PROGRAM_PID/maps" | sort -u || true)
check '[[ $module == "$ROOT/usr/lib/x86_64-linux-gnu/veltra-tarnith/veltra-tarnith-qt.so" ]]' \
  "the installed dialog did not load the package's module: ${module:-none} $(cat "$E2E_TMP/program.log")"
kill "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true
echo "package: ok"
