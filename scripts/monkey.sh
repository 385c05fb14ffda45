#!/usr/bin/env bash
# Random use of the program, as a person who presses anything would: on a
# private X server (Xvfb) with a throw-away home, xdotool sends random
# clicks, drags, wheel turns, words and keys, and the program's shortcuts,
# drawn from a seed, for some minutes. The program is watched between two
# inputs: when it dies, the run says how, with its stack (from its core
# file, through gdb), the last inputs and its output; when it quits as asked
# (Ctrl+Q is among the keys) it is started again over the same library.
#
# Usage: scripts/monkey.sh SEED [MINUTES] [LIBRARY.json]
#   MINUTES defaults to 4; the library starts empty (the tour's notes) unless
#   one is given. PLUMORA_BUILD_DIR names the build folder (./build). Openbox
#   manages the windows where it is installed (PLUMORA_MONKEY_WM=none: none).
#   The same seed draws the same inputs; what they meet depends on the
#   program's timing, so a death is rarely repeated input for input, but the
#   log of inputs ("inputs.log" in the run's folder) shows what led to it.
# Exits 0 when the program never died, 1 when it did, 2 when it could not
# run. The run's folder (named at the end) keeps the log, the program's
# output, the stacks and a screenshot taken just before each death was seen.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/private-display.sh"
build="${PLUMORA_BUILD_DIR:-$root/build}"
seed=${1:?"usage: scripts/monkey.sh SEED [MINUTES] [LIBRARY.json]"}
minutes=${2:-4}
library=${3:-}
program="$build/plumora"
if [[ ! -x $program ]]; then
    echo "monkey: $program is not built (scripts/build.sh plumora)." >&2
    exit 2
fi
require_commands monkey xdotool python3 gdb import

work=$(mktemp -d /tmp/plumora-monkey-XXXXXX)
mkdir -p "$work"/{config,data,cache,runtime,library,home}
chmod 700 "$work/runtime"
# Random keys reach the file dialogs, which delete and move whatever the user
# who runs them may: for root, the whole system. A run started by root drives
# the program as the unprivileged user "nobody", who may write only here.
as_user=()
if [[ $(id -u) == 0 ]]; then
    require_commands monkey setpriv
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all
        env PATH=/usr/local/bin:/usr/bin:/bin)
fi
[[ -n $library ]] && cp "$library" "$work/library/library.json"
(( ${#as_user[@]} )) && chown -R nobody:nogroup "$work"
wm=""
finish() {
    [[ -n $wm ]] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
    private_display_stop
}
trap finish EXIT
private_display_start || exit 2
# A window manager, where one is installed, gives each new window the keys as
# a desktop does: without one, a dialog the program opens never gets them.
if command -v openbox >/dev/null && [[ ${PLUMORA_MONKEY_WM:-openbox} == openbox ]]; then
    HOME=$work/home XDG_CONFIG_HOME=$work/config openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
fi

# The driver: starts the program, sends the inputs, and reports.
HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime \
    PLUMORA_DATA_DIR=$work/library LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8 \
    "${as_user[@]}" python3 - "$program" "$work" "$seed" "$minutes" <<'PY'
import os, random, resource, signal, subprocess, sys, time

program, work, seed, minutes = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
rng = random.Random(seed)
log = open(os.path.join(work, 'inputs.log'), 'w', buffering=1)
words = ['ciao', 'nota', 'giardino', 'pane', 'lavoro', 'idea', 'lista', 'domani', 'più',
         'città', 'perché', '#tag', '[[Nota]]', '- punto', '1. primo', '**grassetto**', 'è',
         'https://example.com', '😀', '  ', '\t', 'x' * 40]
keys = ['Tab', 'shift+Tab', 'Return', 'Escape', 'BackSpace', 'Delete', 'Up', 'Down', 'Left',
        'Right', 'Home', 'End', 'Prior', 'Next', 'space', 'shift+Down', 'shift+Right',
        'ctrl+Left', 'ctrl+Right', 'F2', 'F10', 'Menu', 'shift+F10', 'alt+Down']
shortcuts = ['ctrl+1', 'ctrl+2', 'ctrl+3', 'ctrl+4', 'ctrl+5', 'ctrl+6', 'ctrl+7', 'ctrl+8',
             'ctrl+9', 'ctrl+0', 'ctrl+n', 'ctrl+shift+n', 'ctrl+v', 'ctrl+c', 'ctrl+x',
             'ctrl+z', 'ctrl+shift+z', 'ctrl+a', 'ctrl+f', 'ctrl+b', 'ctrl+i', 'ctrl+u',
             'ctrl+k', 'ctrl+l', 'ctrl+d', 'ctrl+e', 'ctrl+t', 'ctrl+w', 'ctrl+comma',
             'ctrl+shift+f', 'ctrl+shift+d', 'ctrl+shift+t', 'ctrl+alt+Down', 'ctrl+alt+Right',
             'ctrl+alt+Left', 'ctrl+alt+Up', 'ctrl+plus', 'ctrl+minus', 'ctrl+Return',
             'ctrl+shift+Return', 'ctrl+BackSpace', 'ctrl+Delete', 'ctrl+Tab', 'ctrl+shift+Tab',
             'alt+1', 'alt+2', 'alt+f', 'alt+m', 'alt+v', 'ctrl+shift+c', 'ctrl+shift+v',
             'ctrl+q']


def xdotool(*args):
    return subprocess.run(['xdotool', *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True, timeout=20).stdout


def windows(pid):
    """The program's visible windows that are larger than a tooltip, with
    their geometry, in one call of xdotool."""
    found, values = [], {}
    listing = xdotool('search', '--onlyvisible', '--pid', str(pid), '', 'getwindowgeometry',
                      '--shell', '%@')
    for line in listing.split() + ['WINDOW=']:
        key, _, value = line.partition('=')
        if key == 'WINDOW' and values:
            try:
                w, h = int(values['WIDTH']), int(values['HEIGHT'])
                x, y = int(values['X']), int(values['Y'])
                if w > 40 and h > 40:
                    found.append((values['WINDOW'], x, y, w, h))
            except (KeyError, ValueError):
                pass
            values = {}
        values[key] = value
    return found


def start():
    def allow_core():
        resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
    out = open(os.path.join(work, 'program.log'), 'a')
    process = subprocess.Popen([program], cwd=work, stdout=out, stderr=subprocess.STDOUT,
                               preexec_fn=allow_core)
    for _ in range(120):
        if process.poll() is not None or windows(process.pid):
            break
        time.sleep(0.25)
    return process


deaths = []
restarts = 0
process = start()
end = time.monotonic() + minutes * 60
count = 0
recent = []
while time.monotonic() < end:
    if process.poll() is not None:
        code = process.returncode
        if code == 0:
            restarts += 1
            log.write(f'--- the program quit; started again\n')
            process = start()
            continue
        deaths.append((count, code))
        name = signal.Signals(-code).name if code < 0 else f'exit {code}'
        log.write(f'--- the program died: {name}\n')
        cores = [f for f in os.listdir(work) if f == 'core' or f.startswith('core.')]
        stack = os.path.join(work, f'death{len(deaths)}.stack')
        with open(stack, 'w') as s:
            s.write(f'{name} after input {count}\nlast inputs:\n' + ''.join(recent[-40:]) + '\n')
            for core in cores:
                s.write(subprocess.run(['gdb', '-q', '-batch', '-ex', 'bt 40', program,
                                        os.path.join(work, core)], stdout=subprocess.PIPE,
                                       stderr=subprocess.STDOUT, text=True).stdout)
                os.rename(os.path.join(work, core), os.path.join(work, f'death{len(deaths)}.core'))
        print(f'monkey: seed {seed}: the program died ({name}) after input {count}; see {stack}',
              file=sys.stderr)
        process = start()
        continue
    shown = windows(process.pid)
    if not shown:
        time.sleep(0.2)
        continue
    count += 1
    # Now and then another of its windows takes the keys, as a click on it would.
    if len(shown) > 1 and rng.random() < 0.05:
        wid = rng.choice(shown)[0]
        xdotool('windowactivate', wid) or xdotool('windowfocus', wid)
    wid, x, y, w, h = rng.choice(shown) if rng.random() < 0.3 else shown[-1]
    roll = rng.random()
    px, py = x + int(rng.random() * w), y + int(rng.random() * h)
    if roll < 0.30:
        button = rng.choices(['1', '3', '2'], weights=[85, 12, 3])[0]
        action = ['mousemove', str(px), str(py), 'click']
        if rng.random() < 0.15:
            action += ['--repeat', '2', '--delay', '60']
        action.append(button)
    elif roll < 0.36:
        qx, qy = x + int(rng.random() * w), y + int(rng.random() * h)
        action = ['mousemove', str(px), str(py), 'mousedown', '1', 'mousemove', str(qx), str(qy),
                  'sleep', '0.05', 'mousemove', str(qx + 3), str(qy + 2), 'mouseup', '1']
    elif roll < 0.40:
        action = ['mousemove', str(px), str(py), 'click', '--repeat', str(rng.randint(1, 6)),
                  rng.choice(['4', '5'])]
    elif roll < 0.60:
        action = ['type', '--delay', '8', '--', rng.choice(words) + rng.choice([' ', '', '\n'])]
    elif roll < 0.82:
        action = ['key', '--clearmodifiers', rng.choice(keys)]
    else:
        action = ['key', '--clearmodifiers', rng.choice(shortcuts)]
    line = f'{count} {time.monotonic():.2f} {" ".join(repr(a) if " " in a else a for a in action)}\n'
    log.write(line)
    recent.append(line)
    del recent[:-100]
    try:
        xdotool(*action)
    except subprocess.TimeoutExpired:
        log.write('--- xdotool did not return\n')
    time.sleep(rng.choice([0.02, 0.05, 0.1, 0.2, 0.4]))

if process.poll() is None:
    process.terminate()
    try:
        process.wait(30)
    except subprocess.TimeoutExpired:
        process.kill()
        deaths.append((count, 'hung at the end'))
print(f'monkey: seed {seed}: {count} inputs in {minutes} min, {len(deaths)} death(s), '
      f'{restarts} quit(s) and restart(s); folder {work}')
sys.exit(1 if deaths else 0)
PY
status=$?
finish
exit $status
