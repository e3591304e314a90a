#!/bin/sh
# tolm-snapshot run as a person runs it: each size gives a PNG of the window's size, and a wrong
# argument is refused with a usage error and writes nothing.
#
#     snapshot-tool.sh TOLM_SNAPSHOT
set -u

tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Width and height from a PNG's header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d x %d\n", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}

for case in "1 792 x 484" "2 954 x 583" "3 1080 x 660"; do
    set -- $case
    out="$work/size$1.png"

    if ! "$tool" --size "$1" --set mode=Rift --set reverbTime=0.9 --wet -20 --hover inputSlider --out "$out" > /dev/null; then
        fail "size $1: the tool failed"
        continue
    fi

    [ "$(png_size "$out")" = "$2 x $4" ] || fail "size $1: $(png_size "$out"), expected $2 x $4"
done

for arguments in "--size 4" "--set nosuch=1" "--set reverbTime=7" "--wet 3" "--hover nothing" "--size"; do
    out="$work/refused.png"
    # shellcheck disable=SC2086
    "$tool" $arguments --out "$out" > /dev/null 2> "$work/error"
    status=$?
    [ "$status" -eq 2 ] || fail "$arguments: exit status $status, expected 2"
    grep -q "usage:" "$work/error" || fail "$arguments: no usage text"
    [ ! -e "$out" ] || fail "$arguments: a picture was written"
done

"$tool" --size 2 > /dev/null 2>&1
[ $? -eq 2 ] || fail "no --out: not refused"

[ "$failures" -eq 0 ] && echo "tolm-snapshot: all cases passed"
exit "$failures"
