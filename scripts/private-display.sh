# Sourced by the scripts that run the program or its benchmarks on an X
# server of their own (Xvfb, 1600 by 1000), which nothing else draws on:
# private_display_start starts one on the first free display from :150 and
# exports DISPLAY; private_display_stop ends it. require_commands SCRIPT
# COMMAND… ends the script when one of the commands is not installed.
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
    local n
    for n in $(seq 150 199); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
        private_display_pid=$!
        sleep 1
        # Another may have taken the display meanwhile: the next one, then.
        if kill -0 "$private_display_pid" 2>/dev/null; then
            export DISPLAY=":$n"
            return 0
        fi
        private_display_pid=""
    done
    echo "No X server could be started on a display from :150 to :199." >&2
    return 1
}

private_display_stop() {
    if [[ -n $private_display_pid ]]; then
        kill "$private_display_pid" 2>/dev/null
        wait "$private_display_pid" 2>/dev/null
        private_display_pid=""
    fi
}
