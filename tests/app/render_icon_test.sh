#!/usr/bin/env bash
# The build's drawer of the PNG icons: the sizes it takes and refuses, and what it says when it
# cannot read or write.   render_icon_test.sh RENDER_ICON ICON.svg
set -u
tool=$1
svg=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# size  exit status  what the PNG is (when drawn)
while read -r size status picture; do
    rm -f "$out/icon.png"
    "$tool" "$svg" "$size" "$out/icon.png" 2>"$out/said"
    rc=$?
    [ "$rc" -eq "$status" ] || fail "size $size: exit status $rc, expected $status: $(cat "$out/said")"
    if [ "$picture" = none ]; then
        [ ! -e "$out/icon.png" ] || fail "size $size: a picture was written"
        grep -q '^usage:' "$out/said" || fail "size $size: no usage line"
    else
        file -b "$out/icon.png" | grep -q "^PNG image data, $picture, 8-bit/color RGBA" ||
            fail "size $size: $(file -b "$out/icon.png")"
    fi
done <<'CASES'
0 2 none
-16 2 none
1 0 1 x 1
48 0 48 x 48
1024 0 1024 x 1024
1025 2 none
x 2 none
CASES

# a picture no renderer reads, a folder that is not there
echo "not a picture" >"$out/bad.svg"
"$tool" "$out/bad.svg" 16 "$out/icon.png" 2>"$out/said"
rc=$?
[ "$rc" -eq 1 ] || fail "a bad picture: exit status $rc"
grep -q "bad.svg: not a picture" "$out/said" || fail "the bad picture is not named: $(cat "$out/said")"
"$tool" "$svg" 16 "$out/missing/icon.png" 2>"$out/said"
rc=$?
[ "$rc" -eq 1 ] || fail "a missing folder: exit status $rc"
grep -q "could not write $out/missing/icon.png" "$out/said" ||
    fail "the file not written is not named: $(cat "$out/said")"
echo "-- passed"
