#!/usr/bin/env bash
# Times a handful of user actions in the program itself, started as a user
# starts it on a private X server of its own (Xvfb) and driven by xdotool,
# from what the program reports of its interface thread (PLUMORA_ACTION_REPORT,
# see src/app/ActionReport.h), beside the whole-program benchmark's figures for
# the same actions over the same library, timed on the same kind of X server.
#
# The actions, in the order a user makes them: the first showing of the notes
# page (Ctrl+1 from the board), Ctrl+0 and Ctrl+1, the sidebar's
# "Ultime viste" clicked with a note open while it lists nothing, while it
# lists the open note, and while it lists others only, back to
# "Tutte le note", select all (Ctrl+A) and its end ("Fine").
#
# Usage: scripts/x-action-times.sh [NOTES] [ROUNDS]   (10000 and 3 by default)
#   PLUMORA_BUILD_DIR names the build folder (./build), with the program and
#   bench/plumora_app_bench built in Release. PLUMORA_SKIP_BENCH=1 leaves the
#   benchmark out. The program's own report and screenshots of each step stay
#   in the folder named at the end.
#
# Prints a Markdown table: per action, the median over the rounds on X and the
# benchmark's median of cpu / first frame / longest stretch (ms of the
# interface thread's processor time), and their ratios; a ratio past 2 either
# way is marked "**". Exits 1 when the program did not start, an input
# landed elsewhere than meant, an action did not end within a minute, or the
# program or the benchmark failed; what was measured until then is printed.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/private-display.sh"
build="${PLUMORA_BUILD_DIR:-$root/build}"
notes=${1:-10000}
rounds=${2:-3}
program="$build/plumora"
bench="$build/bench/plumora_app_bench"
for file in "$program" "$bench"; do
    if [[ ! -x $file ]]; then
        echo "x-action-times: $file is not built (scripts/build.sh)." >&2
        exit 1
    fi
done
require_commands x-action-times xdotool import python3

work=$(mktemp -d /tmp/plumora-x-action-times-XXXXXX)
report="$work/actions.log"
times="$work/times.tsv"
: >"$report"
: >"$times"
pid=""
status=0

finish() {
    [[ -n $pid ]] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    private_display_stop
}
trap finish EXIT

fail() {
    echo "x-action-times: $*" >&2
    status=1
}

"$bench" --write-library "$notes" "$work/library" >/dev/null 2>&1 ||
    {
        echo "x-action-times: the library of $notes notes could not be written." >&2
        exit 1
    }
private_display_start || exit 1
home="$work/home"
mkdir -p "$home"/{config/Plumora/Plumora,data,cache,runtime} "$work/shots"
chmod 700 "$home/runtime"
# A returning user's settings: the board's tour seen.
echo '{ "tour.bacheca.done": true }' >"$home/config/Plumora/Plumora/settings.json"

HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
    XDG_RUNTIME_DIR=$home/runtime PLUMORA_DATA_DIR=$work/library LANG=it_IT.UTF-8 \
    PLUMORA_ACTION_REPORT=$report "$program" >"$work/program.log" 2>&1 &
pid=$!
window=""
for _ in $(seq 1 240); do
    window=$(xdotool search --onlyvisible --name '^Plumora' 2>/dev/null | head -n 1)
    [[ -n $window ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.25
done
if [[ -z $window ]]; then
    echo "x-action-times: the program showed no window; its output:" >&2
    cat "$work/program.log" >&2
    exit 1
fi
# The benchmark's window: 1440 by 900 at the screen's corner.
xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1440 900
xdotool windowfocus --sync "$window"

# Waits for the program's line about the input just given, into $line.
lines=0
line=""
answer() {
    for _ in $(seq 1 600); do
        if (($(wc -l <"$report") > lines)); then
            lines=$((lines + 1))
            line=$(sed -n "${lines}p" "$report")
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    return 1
}

# step NAME TARGET xdotool-arguments…: gives the input, waits for the
# program to stand idle again, and checks that a press landed on TARGET (a
# beginning of what the program names, or "-" for any). NAME "-" is not kept.
step() {
    local name=$1 target=$2 got
    shift 2
    ((status)) && return 1
    xdotool "$@"
    if ! answer; then
        fail "no answer to \"$*\" ($name): the program ended or did not settle."
        return 1
    fi
    got=${line#*target=}
    if [[ $target != - && $got != "$target"* ]]; then
        import -window root "$work/shots/wrong-target.png"
        fail "\"$*\" ($name) landed on \"$got\", not on \"$target\"; see $work/shots/wrong-target.png."
        return 1
    fi
    if [[ $name != - ]]; then
        awk -v name="$name" '{
            for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
            printf "%s\t%s\t%s\t%s\n", name, v["cpu_ms"], v["frame_ms"], v["longest_ms"]
        }' <<<"$line" >>"$times"
    fi
}

# Moves the pointer to X Y and lets the program settle (a hover redraws what
# is under it); nothing when it is there already, which no input would tell.
pointer=""
hover() {
    [[ $pointer == "$1 $2" ]] && return 0
    step - - mousemove --sync "$1" "$2" && pointer="$1 $2"
}

# press NAME TARGET X Y: a click there once the hover has settled.
press() {
    hover "$3" "$4" && step "$1" "$2" click 1
}

# Where the benchmark's window (1440 by 900) shows what the actions click.
all_row=(86 215)
pinned_row=(68 246)
recent_row=(84 276)
first_card=(392 213)
done_button=(520 864)

# The first showing of the notes page comes as a user's first key does,
# half a second after the window shows, while the program may still be
# preparing what it put off: that is counted in.
sleep 0.5
step FirstNotes - key ctrl+1
import -window root "$work/shots/notes.png"
press - "Tutte le note" "${all_row[@]}"
for _ in $(seq 1 "$rounds"); do
    step SwitchToBoard - key ctrl+0
    step SwitchToNotes - key ctrl+1
done
# "Ultime viste" lists the notes viewed last, pinned ones left out: nothing
# yet, the first notes of the list being pinned. The open note gives way to
# the welcome card.
for _ in $(seq 1 "$rounds"); do
    press - - "${first_card[@]}"
    press SidebarRecentNoneListed "Ultime viste" "${recent_row[@]}"
    import -window root "$work/shots/recent-none-listed.png"
    press - "Tutte le note" "${all_row[@]}"
done
# The first note not pinned viewed, a step down the list past the pinned
# ones: "Ultime viste" lists it, and it stays. With a pinned note open, the
# newest listed note takes its place.
pinned=$(python3 -c 'import json, sys
print(sum(1 for note in json.load(open(sys.argv[1]))["notes"] if note.get("pinned")))' \
    "$work/library/library.json")
press - - "${first_card[@]}"
step - - key --delay 5 --repeat "$pinned" Down
for _ in $(seq 1 "$rounds"); do
    press SidebarRecent "Ultime viste" "${recent_row[@]}"
    import -window root "$work/shots/recent.png"
    press SidebarBackToAll "Tutte le note" "${all_row[@]}"
    press - "Fissate" "${pinned_row[@]}"
    press - "Tutte le note" "${all_row[@]}"
    press SidebarRecentFromNote "Ultime viste" "${recent_row[@]}"
    import -window root "$work/shots/recent-from-note.png"
    press - "Tutte le note" "${all_row[@]}"
done
for _ in $(seq 1 "$rounds"); do
    press - - "${first_card[@]}"
    step SelectAll - key ctrl+a
    import -window root "$work/shots/select-all.png"
    press SelectAllEnd "Fine" "${done_button[@]}"
done
kill -TERM "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""

# The benchmark's figures of the same actions, on the same X server.
actions=$(cut -f1 "$times" | sort -u | paste -sd'|')
if [[ ${PLUMORA_SKIP_BENCH:-0} != 1 && -n $actions ]]; then
    if ! QT_QPA_PLATFORM=xcb "$bench" --benchmark_filter="^App_($actions)/$notes/" \
        --benchmark_out="$work/bench.json" --benchmark_out_format=json >"$work/bench.log" 2>&1; then
        fail "the benchmark failed; see $work/bench.log."
    fi
fi

python3 - "$times" "$work/bench.json" "$notes" "$rounds" <<'PY'
import json, os, statistics, sys
times, bench_file, notes, rounds = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
order, x = [], {}
for line in open(times):
    name, *figures = line.split('\t')
    if name not in x:
        order.append(name)
        x[name] = []
    x[name].append([float(f) for f in figures])
bench, errors = {}, {}
if os.path.exists(bench_file):
    for entry in json.load(open(bench_file)).get('benchmarks', []):
        name = entry['name'].split('/')[0][len('App_'):]
        if entry.get('error_occurred'):
            errors[name] = entry.get('error_message', 'failed')
        else:
            bench[name] = [entry.get(k, 0) for k in ('cpu_ms', 'frame_ms', 'longest_ms')]
def cell(figures):
    return ' / '.join(f'{f:.1f}' for f in figures)
def ratio(a, b):
    if b <= 0:
        return '–'
    r = a / b
    return f'**{r:.1f}**' if r > 2 or r < 0.5 else f'{r:.1f}'
print(f'Interface thread, ms: total / first frame / longest stretch; {notes} notes; '
      f'on X the median of {rounds} rounds (FirstNotes: one), the benchmark its own median.\n')
print('| Action | On X | Benchmark | X ÷ benchmark |')
print('|---|---|---|---|')
for name in order:
    med = [statistics.median(column) for column in zip(*x[name])]
    if name in bench:
        b = bench[name]
        print(f'| {name} | {cell(med)} | {cell(b)} | {" / ".join(ratio(m, c) for m, c in zip(med, b))} |')
    else:
        print(f'| {name} | {cell(med)} | {errors.get(name, "not run")} | – |')
PY
echo
echo "The program's report and screenshots: $work"
exit "$status"
