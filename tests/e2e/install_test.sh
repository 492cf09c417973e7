#!/usr/bin/env bash
# Installs the build into a temporary prefix and validates what a desktop reads from it.
#   install_test.sh BUILD_FOLDER
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/uhr share/applications/de.uhrzeit.Uhr.desktop \
    share/metainfo/de.uhrzeit.Uhr.metainfo.xml share/icons/hicolor/scalable/apps/de.uhrzeit.Uhr.svg; do
    [ -f "$prefix/$file" ] || { echo "FAIL: $file was not installed" >&2; exit 1; }
done
[ -x "$prefix/bin/uhr" ] || { echo "FAIL: the program is not executable" >&2; exit 1; }
desktop-file-validate "$prefix/share/applications/de.uhrzeit.Uhr.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/de.uhrzeit.Uhr.metainfo.xml"
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/de.uhrzeit.Uhr.svg"
echo "-- passed"
