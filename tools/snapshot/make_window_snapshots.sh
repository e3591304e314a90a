#!/bin/sh
# Draws the window of each mode at each size into docs/snapshots/, as the README and the user manual
# show it: default settings, a wet level of -30 dB in the visualizer, nothing hovered.
#
#     tools/snapshot/make_window_snapshots.sh SNAPSHOT_TOOL [OUT_FOLDER]
#
# Needs a display; without one it runs itself against a private X server.
set -eu

tool=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${2:-$root/docs/snapshots}

if [ -z "${DISPLAY:-}" ]; then
    exec /bin/sh "$root/tests/appearance/run-with-display.sh" /bin/sh "$0" "$@"
fi

mkdir -p "$out"

for size in 1 2 3; do
    case $size in 1) name=small ;; 2) name=medium ;; 3) name=large ;; esac

    for mode in Artifact Mirror Rift; do
        lower=$(echo "$mode" | tr 'A-Z' 'a-z')
        "$tool" --size "$size" --set "mode=$mode" --wet -30 --out "$out/window-$name-$lower.png"
    done
done
