#!/usr/bin/env bash
# Runs the whole-program benchmark (bench/plumora_app_bench) RUNS times at
# each size on an X server of its own (Xvfb: the fades cost on a desktop what
# offscreen hides), one process per size and run, and prints a Markdown table
# of the medians over the runs:
#   - per action, the interface thread's total / first frame / longest stretch
#     (ms of processor time) at each size;
#   - per action that saved, every thread's processor time until its save
#     was written: the interface thread's and the others' (the writer);
#   - start-up (App_Start): wall, interface thread and process processor time
#     to a ready window, the RapidJSON parse of the same file, and their ratio;
#   - the session's peak memory against the library file (App_QuitAfterEdits).
# Figures that miss their goal are bold: a longest stretch of 16 ms or more at
# 10,000 notes or of 50 ms or more at 100,000 (in an action, or after the
# window is ready while it prepares what it put off), start-up over twice the
# parse, peak memory over four times the file. A run that crashed, timed out or
# skipped an action is reported under the table with what it did not measure,
# never left out silently; so is how long each size took.
#
# Usage: scripts/app-bench-table.sh [RUNS] [SIZES…]   (3; 1000 10000 100000)
#        scripts/app-bench-table.sh --from FOLDER      (the table of runs kept)
#   PLUMORA_BUILD_DIR names the build folder (./build, built in Release);
#   PLUMORA_RUN_LIMIT the minutes one process may take (60).
# The runs' output stays in the folder named at the end. A run takes about
# 4.5 minutes at 1,000 notes, 4.5 at 10,000 and 5 at 100,000 (this machine,
# shared): some 45 minutes for three runs at the three sizes.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/private-display.sh"
build="${PLUMORA_BUILD_DIR:-$root/build}"
bench="$build/bench/plumora_app_bench"
limit=$((${PLUMORA_RUN_LIMIT:-60} * 60))
if [[ ${1:-} == --from ]]; then
    work=${2:?app-bench-table: --from needs the folder of the runs}
else
    work=""
fi
runs=${1:-3}
shift $(($# > 0 ? 1 : 0))
sizes=("$@")
((${#sizes[@]})) || sizes=(1000 10000 100000)
if [[ -z $work && ! -x $bench ]]; then
    echo "app-bench-table: $bench is not built (scripts/build.sh)." >&2
    exit 1
fi
require_commands app-bench-table python3 stdbuf timeout

# One process per size and run, the runs taking turns over the sizes, so a
# loaded spell of the machine falls on every size alike. Each benchmark is
# written out as it ends (JSON, one line at a time), so a run that ends
# early keeps what it measured.
measure() {
    local run size out start
    work=$(mktemp -d /tmp/plumora-app-bench-table-XXXXXX)
    git -C "$root" rev-parse --short HEAD >"$work/commit" 2>/dev/null
    trap private_display_stop EXIT
    private_display_start || exit 1
    for run in $(seq 1 "$runs"); do
        for size in "${sizes[@]}"; do
            out="$work/run$run-$size"
            start=$(date +%s)
            QT_QPA_PLATFORM=xcb timeout --signal=KILL "$limit" stdbuf -oL "$bench" \
                --benchmark_filter="/$size/" --benchmark_format=json >"$out.json" 2>"$out.log"
            echo "$? $(($(date +%s) - start))" >"$out.status"
            echo "app-bench-table: run $run at $size notes: exit $(cut -d' ' -f1 "$out.status")," \
                "$(cut -d' ' -f2 "$out.status") s" >&2
        done
    done
    private_display_stop
}
[[ -n $work ]] || measure

python3 - "$root" "$work" <<'PY'
import glob, json, os, re, signal, statistics, sys

root, work = sys.argv[1], sys.argv[2]
# The runs and sizes the folder holds: run<RUN>-<SIZE>.status, one per process.
kept = [re.fullmatch(r'run(\d+)-(\d+)\.status', os.path.basename(p))
        for p in glob.glob(os.path.join(work, 'run*-*.status'))]
runs = max((int(m.group(1)) for m in kept if m), default=0)
sizes = sorted({int(m.group(2)) for m in kept if m})
if not sizes:
    sys.exit(f'app-bench-table: no runs in {work}')
# Longest stretch that misses a frame, by size.
frame_goal = {10000: 16, 100000: 50}
# Other threads' time that says an action saved, and the most a one-note
# change may cost across all threads.
others_floor, change_goal = 5, 400

def benchmarks(path):
    """The benchmarks a run wrote, also when it ended before closing its JSON."""
    text = open(path, errors='replace').read()
    start = text.find('"benchmarks": [')
    found, decoder = [], json.JSONDecoder()
    if start < 0:
        return found
    at = start + len('"benchmarks": [')
    while True:
        while at < len(text) and text[at] in ' \n\r\t,':
            at += 1
        try:
            entry, at = decoder.raw_decode(text, at)
        except ValueError:
            return found
        found.append(entry)

figures = {}   # (action, size) -> list of dicts, one per run that measured it
order = []
problems = []
cut_short = set()   # sizes with a run that ended early
took = {size: 0 for size in sizes}
for size in sizes:
    for run in range(1, runs + 1):
        base = os.path.join(work, f'run{run}-{size}')
        if not os.path.exists(base + '.status'):
            problems.append(f'{size:,} notes, run {run}: not run')
            continue
        code, seconds = (int(v) for v in open(base + '.status').read().split())
        took[size] += seconds
        entries = benchmarks(base + '.json')
        last = None
        for entry in entries:
            action = entry['name'].split('/')[0].removeprefix('App_')
            if action not in order:
                order.append(action)
            last = action
            if entry.get('error_occurred'):
                problems.append(f'{size:,} notes, run {run}: {action} not measured: '
                                f'{entry.get("error_message", "error")}')
                continue
            if entry.get('unsettled'):
                problems.append(f'{size:,} notes, run {run}: {action} did not stand idle '
                                f'within a minute')
            figures.setdefault((action, size), []).append(entry)
        if code != 0:
            cut_short.add(size)
            if code == 137:
                why = f'was stopped after {seconds} s (time limit)'
            elif code > 128:
                why = f'crashed ({signal.Signals(code - 128).name})'
            else:
                why = f'ended with status {code}'
            after = f'after {last}, the last action it reported' if last else 'before any action'
            problems.append(f'{size:,} notes, run {run}: the benchmark {why} {after}; '
                            f'see {base}.log')

def median(action, size, key):
    values = [e[key] for e in figures.get((action, size), []) if key in e]
    return statistics.median(values) if values else None

def measured(action, size):
    return len(figures.get((action, size), []))

def fmt(value, digits=1, bad=False):
    if value is None:
        return '–'
    text = f'{value:,.{digits}f}'
    return f'**{text}**' if bad else text

commit_file = os.path.join(work, 'commit')
commit = open(commit_file).read().strip() if os.path.exists(commit_file) else ''
heads = ' | '.join(f'{s:,}' for s in sizes)
print(f'Interface-thread time in ms: total / first frame / longest stretch, the median of '
      f'{runs} run(s) at each size (Xvfb). Bold: a longest stretch of 16 ms or more at '
      f'10,000 notes or 50 ms or more at 100,000.\n')
print(f'| Action | {heads} |')
print('|---' * (len(sizes) + 1) + '|')
for action in order:
    if action in ('Start',):
        continue
    cells = []
    for size in sizes:
        if not measured(action, size):
            # Not an action of that size, unless a run of it ended early.
            cells.append('not measured' if size in cut_short else '–')
            continue
        cpu, frame, longest = (median(action, size, k) for k in ('cpu_ms', 'frame_ms', 'longest_ms'))
        goal = frame_goal.get(size)
        cell = f'{fmt(cpu)} / {fmt(frame)} / {fmt(longest, bad=goal is not None and longest >= goal)}'
        if measured(action, size) < runs:
            cell += f' ({measured(action, size)} of {runs} runs)'
        cells.append(cell)
    print(f'| {action} | ' + ' | '.join(cells) + ' |')

# The changes' cost beyond the interface thread: the write of their save,
# which the action lasts until, and what is freed after it.
print(f'\nEvery thread\'s processor time in ms, the interface thread\'s and the '
      f'others\' (the save\'s writer), for the actions whose other threads worked '
      f'{others_floor} ms or more at some size. Bold: a change of a note or two '
      f'(not a bulk one) over {change_goal} ms.\n')
print(f'| Action | {heads} |')
print('|---' * (len(sizes) + 1) + '|')
for action in order:
    others = {size: median(action, size, 'others_cpu_ms') for size in sizes}
    if action == 'Start' or all(v is None or v < others_floor for v in others.values()):
        continue
    cells = []
    for size in sizes:
        cpu = median(action, size, 'cpu_ms')
        if cpu is None or others[size] is None:
            cells.append('–')
            continue
        total = cpu + others[size]
        bad = not action.startswith('Bulk') and total > change_goal
        cells.append(f'{fmt(total, 0, bad)} ({fmt(cpu, 0)} + {fmt(others[size], 0)})')
    print(f'| {action} | ' + ' | '.join(cells) + ' |')

print(f'\nStart-up to a ready window and on until idle (App_Start; the median of its 3 starts, then of the runs). '
      f'Bold: over twice the parse, over four times the file, a stretch past the frame goal.\n')
print(f'| | {heads} |')
print('|---' * (len(sizes) + 1) + '|')
rows = [('Wall, ms', 'wall_ms', 0, None), ('Interface thread, processor ms', 'thread_cpu_ms', 0, None),
        ('All threads, processor ms', 'process_cpu_ms', 0, None), ('RapidJSON parse, ms', 'parse_ms', 0, None),
        ('RapidJSON parse, processor ms', 'parse_cpu_ms', 0, None),
        ('Wall ÷ parse', 'x_parse', 2, 2), ('Processor ÷ parse', 'x_parse_cpu', 2, 2),
        ('Peak memory at ready, MB', 'peak_mb', 0, None),
        ('Wall until idle (the work put off done), ms', 'idle_ms', 0, None),
        ('Interface thread until idle, processor ms', 'idle_thread_cpu_ms', 0, None),
        ('Longest stretch after ready, ms', 'after_ready_longest_ms', 1, 'frame')]
for title, key, digits, goal in rows:
    cells = []
    for size in sizes:
        value = median('Start', size, key)
        limit = frame_goal.get(size) if goal == 'frame' else goal
        bad = limit is not None and value is not None and (value >= limit if goal == 'frame' else value > limit)
        cells.append(fmt(value, digits, bad))
    print(f'| {title} | ' + ' | '.join(cells) + ' |')
cells = []
for size in sizes:
    peak, file = median('QuitAfterEdits', size, 'peak_mb'), median('QuitAfterEdits', size, 'file_mb')
    if peak is None or not file:
        cells.append('–')
        continue
    times = peak / file
    cells.append(f'{peak:,.0f} MB on {file:,.1f} MB: {fmt(times, 1, times > 4)}×')
print(f'| Peak memory after the session (App_QuitAfterEdits) | ' + ' | '.join(cells) + ' |')

print()
for problem in problems:
    print(f'- {problem}')
if not problems:
    print(f'- Every run ended normally and measured every action.')
print('- Time taken: ' + '; '.join(f'{s:,} notes {took[s] / 60:.1f} min for {runs} run(s)'
                                     for s in sizes) + f' (commit {commit or "?"}).')
sys.exit(1 if problems else 0)
PY
status=$?
echo
echo "The runs' output: $work"
exit "$status"
