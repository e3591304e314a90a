#!/bin/sh
# Runs a command against a private, freshly started X server, so the editor tests see the same
# screen on every machine, and never a developer's desktop. Xvfb picks a free display number
# itself and reports it through a file descriptor, so parallel runs never collide.
set -eu

displayFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$displayFile" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$displayFile"' EXIT

# The number appears once the server accepts connections.
tries=0
while [ ! -s "$displayFile" ]; do
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 300 ]; then
        echo "run-with-display: Xvfb did not start" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.1
done

DISPLAY=":$(head -n 1 "$displayFile")"
export DISPLAY

# A desktop's window manager registers the names of the window-manager protocols and hints; a bare
# server has none of them, and the framework (which leaves X error handling to the host) would have
# a new window's requests refused, which ends the process. So register them as a window manager
# would: naming an atom as a property's value creates it, and -noreset keeps it after xprop leaves.
for name in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_STATE WM_CHANGE_STATE \
            _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_ABOVE \
            _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_WINDOW_TYPE_COMBO \
            _NET_FRAME_EXTENTS _NET_WORKAREA _NET_WM_ALLOWED_ACTIONS _MOTIF_WM_HINTS; do
    xprop -root -f _TOLM_WINDOW_MANAGER_NAMES 32a -set _TOLM_WINDOW_MANAGER_NAMES "$name"
done

"$@"
