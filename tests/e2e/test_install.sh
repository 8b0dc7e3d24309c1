#!/usr/bin/env bash
# An install into a temporary DESTDIR holds the program, its help file, the desktop entry,
# the metainfo, the hicolor icons and the manual page; the entry and the metainfo
# validate and name one application id, which is also the window class; `man -l` renders
# the page; the installed program finds its help file.
. "$(dirname "$0")/lib.sh" "$@"

BUILD=$(cd "$(dirname "$VEXIL")/.." && pwd)
DEST="$E2E_TMP/dest"
DESTDIR="$DEST" cmake --install "$BUILD" --prefix /usr >"$E2E_TMP/install.log" 2>&1 ||
    fail "install failed: $(cat "$E2E_TMP/install.log")"
SHARE="$DEST/usr/share"

desktop=$(ls "$SHARE"/applications/*.desktop 2>/dev/null) || fail "no desktop entry installed"
[ "$(wc -w <<<"$desktop")" = 1 ] || fail "more than one desktop entry: $desktop"
id=$(basename "$desktop" .desktop)
[[ "$id" =~ ^[a-z][a-z0-9]*(\.[A-Za-z0-9_]+){2,}$ ]] || fail "application id '$id' is not reverse-DNS"

expected=(
    "$DEST/usr/bin/vexil"
    "$SHARE/vexil/VEXIL.HLP"
    "$SHARE/metainfo/$id.metainfo.xml"
    "$SHARE/man/man1/vexil.1"
    "$SHARE/icons/hicolor/scalable/apps/$id.svg"
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("$SHARE/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
    [ -s "$file" ] || fail "not installed: ${file#"$DEST"}"
done
[ -x "$DEST/usr/bin/vexil" ] || fail "the program is not executable"
for size in 16 22 24 32 48 64 128 256; do
    shown=$(identify -format '%wx%h' "$SHARE/icons/hicolor/${size}x${size}/apps/$id.png")
    [ "$shown" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $shown"
done
grep -q "<svg" "$SHARE/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"

desktop-file-validate "$desktop" || fail "desktop-file-validate fails"
appstreamcli validate --no-net "$SHARE/metainfo/$id.metainfo.xml" >"$E2E_TMP/as.log" 2>&1 ||
    fail "appstreamcli validate fails: $(cat "$E2E_TMP/as.log")"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Icon)" = "$id" ] || fail "Icon=$(entry Icon), not $id"
[ "$(entry StartupWMClass)" = "$id" ] || fail "StartupWMClass=$(entry StartupWMClass), not $id"
[ "$(entry Exec)" = vexil ] || fail "Exec=$(entry Exec)"
grep -q "<id>$id</id>" "$SHARE/metainfo/$id.metainfo.xml" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
    "$SHARE/metainfo/$id.metainfo.xml" || fail "the metainfo does not launch $id.desktop"

MANWIDTH=80 man -l "$SHARE/man/man1/vexil.1" >"$E2E_TMP/man.txt" 2>"$E2E_TMP/man.err" ||
    fail "man -l fails: $(cat "$E2E_TMP/man.err")"
[ ! -s "$E2E_TMP/man.err" ] || fail "man -l warns: $(cat "$E2E_TMP/man.err")"
for want in NAME SYNOPSIS VEXIL.INI XDG_CONFIG_HOME VEXIL_DPI PRINTER; do
    grep -q "$want" "$E2E_TMP/man.txt" || fail "the manual page has no $want"
done

# The installed program, away from the build folder: its window class is the id, its
# window icon has every size, and F1 opens the help (not the box that says the file cannot
# be found).
VEXIL="$DEST/usr/bin/vexil"
start_desktop
start_vexil "$(no_alsa)"
main=$(wait_for_window Vexil)
class=$(xprop -id "$main" WM_CLASS)
[ "$class" = "WM_CLASS(STRING) = \"$id\", \"$id\"" ] || fail "window class: $class"
# The window icon carries the program's 32 x 32 and the installed larger sizes.
sizes=$("$BUILD/tests/e2e_window_icon_sizes" "$main")
[ "$sizes" = "16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256 " ] || fail "window icon sizes: $sizes"
key "$main" F1
new_window() { program_windows | grep -vx "$main" | head -1 | grep .; }
poll_until 10 new_window || fail "F1 opened no window"
help=$(new_window)
help_title=$(xdotool getwindowname "$help")
[ "$help_title" != Help ] || fail "the installed program does not find its help file"
echo "ok"
