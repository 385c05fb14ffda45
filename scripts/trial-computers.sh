# shellcheck shell=bash
# Sourced by the trials that run copies of the program as computers of
# their own, each with a throw-away home (home[NAME], made by the caller,
# with its folders config, data, cache and runtime) and a private X server.
# $binary is the program, $shots the folder of the screenshots.
# shellcheck source=private-display.sh
source "$(dirname "${BASH_SOURCE[0]}")/private-display.sh"

declare -A display pid xvfb window

trial_log() { printf '%s %s\n' "$(date +%T)" "$*"; }

# Starts the program as NAME on the library folder DATA and waits for its
# window; ends the trial when none comes.
trial_start() { # NAME DATA
    local name=$1 data=$2 n
    private_display_start || exit 1
    display[$name]=$DISPLAY
    xvfb[$name]=$private_display_pid
    private_display_pid="" # each side ends its own server
    chmod 700 "${home[$name]}/runtime"
    HOME=${home[$name]} XDG_CONFIG_HOME=${home[$name]}/config XDG_DATA_HOME=${home[$name]}/data \
        XDG_CACHE_HOME=${home[$name]}/cache XDG_RUNTIME_DIR=${home[$name]}/runtime \
        PLUMORA_DATA_DIR=$data LANG=it_IT.UTF-8 DISPLAY=${display[$name]} \
        "$binary" >>"${home[$name]}/program.log" 2>&1 &
    pid[$name]=$!
    window[$name]=""
    for n in $(seq 1 120); do
        window[$name]=$(DISPLAY=${display[$name]} xdotool search --onlyvisible --name '^Plumora' \
            2>/dev/null | head -n 1)
        [[ -n ${window[$name]} ]] && break
        sleep 0.25
    done
    [[ -n ${window[$name]} ]] || { trial_log "$name: no window"; exit 1; }
}

on() { # NAME xdotool arguments…
    local name=$1
    shift
    DISPLAY=${display[$name]} xdotool "$@"
}

shot() { # NAME PICTURE
    DISPLAY=${display[$1]} import -window root "$shots/$2.png"
}

# Quits the programs with Ctrl+Q at the same moment and ends their X
# servers; one still running after 15 seconds is shot and ended.
trial_quit() { # NAME…
    local name
    for name in "$@"; do
        on "$name" key --window "${window[$name]}" ctrl+q
    done
    for name in "$@"; do
        for _ in $(seq 1 60); do
            kill -0 "${pid[$name]}" 2>/dev/null || break
            sleep 0.25
        done
        if kill -0 "${pid[$name]}" 2>/dev/null; then
            trial_log "$name: still running after Ctrl+Q"
            shot "$name" "$name-not-quitting"
            kill -TERM "${pid[$name]}" 2>/dev/null
        fi
        wait "${pid[$name]}" 2>/dev/null
        kill "${xvfb[$name]}" 2>/dev/null
        wait "${xvfb[$name]}" 2>/dev/null
    done
}
