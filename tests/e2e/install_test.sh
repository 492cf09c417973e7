#!/usr/bin/env bash
# Installs the build into a temporary prefix and validates what a desktop reads from it, then
# builds the Debian package from it and has lintian check that.
#   install_test.sh BUILD_FOLDER
# With "open", installs into a prefix of its own instead and runs the installed program on a
# private desktop: a right press on the time sheet's folder picture opens the weeks overview,
# whose library comes from that prefix.
#   install_test.sh BUILD_FOLDER open
set -eu
build=$(cd "$1" && pwd)

if [ "${2:-}" = open ]; then
    set +e
    . "$(dirname "$0")/lib.sh"
    start_desktop
    prefix="$E2E_TMP/another prefix"
    cmake --install "$build" --prefix "$prefix" >/dev/null || fail "the install failed"
    archive="$E2E_TMP/Archiv"
    mkdir -p "$archive" "$(dirname "$(settings_file Zeit)")"
    printf '[Optionen]\nPfad=%s/\n' "$archive" >"$(settings_file Zeit)"
    "$prefix/bin/uhr" >>"$E2E_TMP/uhr.log" 2>&1 &
    E2E_APP=$!
    wait_for 10 find_window Uhr || fail "the installed clock was not mapped; $(program_state "$E2E_APP" Uhr); it said: $(cat "$E2E_TMP/uhr.log")"
    wait_for 10 find_window Arbeitszeit || fail "the installed program opened no time sheet"
    sheet=$(find_window Arbeitszeit)
    note "a right press on the folder picture of the installed program"
    read -r x y _ < <(geometry "$sheet")
    # Ordner: (6, 148) in Frame3 at (189, 98), 32 x 32
    xdotool mousemove $((x + 211)) $((y + 262)) click 3
    # titled with the ISO week-numbering year it shows, today's (no lists stand in the folder)
    wait_for 10 find_window "Wochenübersicht $(date +%G)" ||
        fail "the installed program opened no weeks overview: $(cat "$E2E_TMP/uhr.log")"
    loaded=$(grep -o '/.*uhr_week_chart[^ ]*' "/proc/$E2E_APP/maps" | sort -u)
    case $loaded in
    "$prefix"/lib/uhr/plugins/uhr_week_chart.so | "$prefix"/lib/*/uhr/plugins/uhr_week_chart.so) ;;
    *) fail "the overview's library came from ${loaded:-nowhere}, not from $prefix" ;;
    esac
    echo "-- passed"
    exit 0
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/uhr share/applications/de.uhrzeit.Uhr.desktop \
    share/metainfo/de.uhrzeit.Uhr.metainfo.xml share/icons/hicolor/scalable/apps/de.uhrzeit.Uhr.svg \
    share/man/man1/uhr.1.gz share/man/de/man1/uhr.1.gz share/doc/uhr/copyright \
    share/doc/uhr/changelog.gz; do
    [ -f "$prefix/$file" ] || { echo "FAIL: $file was not installed" >&2; exit 1; }
done
[ -x "$prefix/bin/uhr" ] || { echo "FAIL: the program is not executable" >&2; exit 1; }
desktop-file-validate "$prefix/share/applications/de.uhrzeit.Uhr.desktop"
metainfo="$prefix/share/metainfo/de.uhrzeit.Uhr.metainfo.xml"
appstreamcli validate --pedantic --no-net "$metainfo"
# The release it names is the program's own, as is the changelog's.
version=$("$prefix/bin/uhr" --version | awk '{print $2}')
grep -Eq "<release version=\"$version\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\"/>" "$metainfo" ||
    { echo "FAIL: the metainfo names no release $version: $(grep '<release' "$metainfo")" >&2; exit 1; }
zcat "$prefix/share/doc/uhr/changelog.gz" | head -n1 | grep -q "^uhr ($version) " ||
    { echo "FAIL: the changelog is not of $version" >&2; exit 1; }
grep -q '<content_rating type="oars-1.1"' "$metainfo" ||
    { echo "FAIL: the metainfo has no content rating" >&2; exit 1; }
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/de.uhrzeit.Uhr.svg"
# The icon as PNG at each size of the theme, square and of that size.
for size in 16 22 24 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/de.uhrzeit.Uhr.png"
    file -b "$png" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" ||
        { echo "FAIL: no $size-pixel icon: $(file -b "$png" 2>&1)" >&2; exit 1; }
done
for page in man1/uhr.1.gz de/man1/uhr.1.gz; do
    # man's own check of the page: every request known, nothing to warn about
    warnings=$(zcat "$prefix/share/man/$page" | LC_ALL=C.UTF-8 groff -man -ww -z -K utf8 2>&1)
    [ -z "$warnings" ] || { echo "FAIL: $page: $warnings" >&2; exit 1; }
done

# The package: no error and no warning of lintian's.
(cd "$prefix" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$prefix/package" >/dev/null)
deb=$(ls "$prefix"/package/*.deb)
report=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)
if echo "$report" | grep -q '^[EW]:'; then
    echo "FAIL: lintian: $report" >&2
    exit 1
fi
echo "-- passed"
