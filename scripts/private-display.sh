# Sourced by the scripts that run the program or its benchmarks on an X
# server of their own (Xvfb, 1600 by 1000), which nothing else draws on:
# private_display_start starts one on a free display and exports DISPLAY;
# private_display_stop ends it. require_commands SCRIPT COMMAND… ends the
# script when one of the commands is not installed.
private_display_pid=""

require_commands() {
    local script=$1 command
    shift
    for command in Xvfb "$@"; do
        if ! command -v "$command" >/dev/null; then
            echo "$script: $command is not installed." >&2
            exit 1
        fi
    done
}

private_display_start() {
    local named n number
    named=$(mktemp /tmp/plumora-display.XXXXXX) || return 1
    # The server takes a free display itself and names it once it listens
    # (-displayfd): scripts started at once never share one, as they could
    # when each chose a number it had seen free.
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$named" >/dev/null 2>&1 &
    private_display_pid=$!
    for n in $(seq 1 100); do
        # The line is whole once it ends: read fails before.
        if read -r number <"$named" && [[ $number =~ ^[0-9]+$ ]]; then
            export DISPLAY=":$number"
            rm -f "$named"
            return 0
        fi
        kill -0 "$private_display_pid" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$named"
    private_display_stop
    echo "No X server could be started." >&2
    return 1
}

private_display_stop() {
    if [[ -n $private_display_pid ]]; then
        kill "$private_display_pid" 2>/dev/null
        wait "$private_display_pid" 2>/dev/null
        private_display_pid=""
    fi
}
