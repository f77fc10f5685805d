#!/usr/bin/env bash
# Runs a command on a virtual X server of its own (its process id in PLUM_X_SERVER_PID) and
# ends the server after it.
#   scripts/with_xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARG...]
# The server picks a free display itself as it takes it (-displayfd), so runs side by side
# never meet on one. xvfb-run -a guesses the number from the X lock files first, and a run
# started beside another, or just after one ended, could get a display its clients then failed
# to open.
set -euo pipefail
if (($# < 2)); then
    echo "usage: $0 WIDTHxHEIGHTxDEPTH COMMAND [ARG...]" >&2
    exit 2
fi
screen=$1
shift
dir=$(mktemp -d)
server=
finish() {
    if [[ -n $server ]]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap finish EXIT
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
# The server writes its display number once it accepts connections.
for ((i = 0; i < 600; ++i)); do
    [[ -s $dir/display ]] && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "Xvfb did not start:" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    sleep 0.05
done
if [[ ! -s $dir/display ]]; then
    echo "Xvfb gave no display within 30 s" >&2
    exit 1
fi
display=$(head -n 1 "$dir/display")
set +e
env -u XAUTHORITY -u WAYLAND_DISPLAY DISPLAY=":$display" PLUM_X_SERVER_PID="$server" "$@"
status=$?
set -e
exit "$status"
