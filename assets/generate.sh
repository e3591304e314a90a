#!/bin/sh
# Regenerates the editor's pictures (assets/images) and SVG documents
# (assets/svg) with Debian's python3 and its standard library only.
# Deterministic: running it twice gives identical files.
set -e
here=$(cd "$(dirname "$0")" && pwd)
python=${PYTHON:-/usr/bin/python3}
"$python" "$here/generator/make_images.py" "$here/images"
if [ -f "$here/generator/make_svg.py" ]; then
    "$python" "$here/generator/make_svg.py" "$here/svg"
fi
