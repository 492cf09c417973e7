#!/usr/bin/env bash
# Installs the build into a temporary prefix and validates what a desktop reads from it, then
# builds the Debian package from it and has lintian check that.
#   install_test.sh BUILD_FOLDER
set -eu
build=$(cd "$1" && pwd)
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
appstreamcli validate --no-net "$prefix/share/metainfo/de.uhrzeit.Uhr.metainfo.xml"
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/de.uhrzeit.Uhr.svg"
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
