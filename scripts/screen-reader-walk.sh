#!/usr/bin/env bash
# Walks the notes page with Tab as a screen reader user does: the program
# runs on a private X server with the accessibility bus (at-spi2-core) and
# its action report, and scripts/screen-reader-walk.py checks after each
# press that the one object the bus reports focused is the control with the
# keyboard focus, and that the walk reaches the sidebar, the note list, the
# body and the format bar. Prints each step; exits non-zero on a fault.
#
# Usage: scripts/screen-reader-walk.sh [PRESSES] (60 by default)
# Needs Xvfb, xdotool, dbus-run-session, at-spi2-core and python3-pyatspi.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${PLUMORA_BUILD_DIR:-$root/build}/plumora"
presses="${1:-60}"
launcher=/usr/libexec/at-spi-bus-launcher

# The walk runs on a session bus of its own.
if [[ -z "${PLUMORA_WALK_BUS:-}" ]]; then
    command -v dbus-run-session >/dev/null || {
        echo "$0: dbus-run-session is not installed." >&2
        exit 1
    }
    PLUMORA_WALK_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

source "$root/scripts/private-display.sh"
require_commands "$0" xdotool
[[ -x $launcher ]] || {
    echo "$0: at-spi2-core is not installed." >&2
    exit 1
}
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || {
    echo "$0: python3-pyatspi is not installed." >&2
    exit 1
}
[[ -x $program ]] || {
    echo "$0: build the program first (scripts/build.sh plumora)." >&2
    exit 1
}

home=$(mktemp -d /tmp/plumora-walk.XXXXXX)
mkdir -p "$home"/{config,data,cache,runtime,library}
chmod 700 "$home/runtime"
report="$home/actions.txt"
bus_pid=""
program_pid=""
finish() {
    [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
    [[ -n $bus_pid ]] && kill "$bus_pid" 2>/dev/null && wait "$bus_pid" 2>/dev/null
    private_display_stop
    rm -rf "$home"
}
trap finish EXIT

private_display_start
"$launcher" --launch-immediately >/dev/null 2>&1 &
bus_pid=$!
sleep 1

HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
    XDG_RUNTIME_DIR=$home/runtime PLUMORA_DATA_DIR=$home/library LANG=it_IT.UTF-8 \
    LC_ALL=it_IT.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
    PLUMORA_ACTION_REPORT=$report PLUMORA_QUIET_MS=150 \
    "$program" >"$home/program.log" 2>&1 &
program_pid=$!

window=""
for _ in $(seq 1 120); do
    window=$(xdotool search --onlyvisible --name '^Plumora' 2>/dev/null | head -n 1) || true
    [[ -n $window ]] && break
    sleep 0.25
done
[[ -n $window ]] || {
    echo "$0: the program's window never showed." >&2
    exit 1
}
xdotool windowfocus --sync "$window"
sleep 2
# The first start's tour goes; the notes page with its first note open.
xdotool key Escape
sleep 0.5
xdotool key ctrl+1
sleep 1.5
: >"$report"

status=0
/usr/bin/python3 "$root/scripts/screen-reader-walk.py" "$report" "$presses" || status=$?
if grep -q "Accessible invalid\|No accessible object found" "$home/program.log"; then
    echo "The bridge met objects that were gone:"
    grep "Accessible invalid\|No accessible object found" "$home/program.log" | sort | uniq -c
    status=1
fi
exit "$status"
