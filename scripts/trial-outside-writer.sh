#!/usr/bin/env bash
# Trial: another program writes library.json while a note is being typed.
#
# The program runs on a private X server (see /work/shared/tools/xsession.sh).
# A new note is typed into, one word ("p1", "p2", …) per turn, while an outside
# writer adds one note ("fuori-1", "fuori-2", …) per turn to library.json: odd
# turns through a temporary file and a rename, even turns in place in four
# chunks. After the last turn the program quits and the file must hold every
# outside note and every typed word.
#
# Usage: scripts/trial-outside-writer.sh [TURNS] [PERIOD_SECONDS] [BUILD/plumora]
# Prints one line of figures and exits 0 when nothing was lost.
set -u
turns=${1:-60}
period=${2:-0.3}
binary=${3:-build/plumora}
tools=/work/shared/tools

seed=$(mktemp /tmp/plumora-trial-XXXXXX.json)
python3 "$tools/genlib.py" "$seed" 20
# shellcheck source=/dev/null
source "$tools/xsession.sh"
x_start "$binary" "$seed" >/dev/null
library=$X_HOME/library/library.json
rm -f "$seed"

# Past the first-run tour ("Salta"), on the notes page ("Note"), a new note,
# its title, then its body (positions on the 1600x1000 screen).
sleep 1
xdotool mousemove 989 311 click 1
sleep 0.4
xdotool mousemove 120 33 click 1
sleep 0.6
xdotool key --window "$X_WIN" ctrl+n
sleep 0.5
xdotool type --delay 20 -- "Prova di scrittura"
xdotool key Return
sleep 0.3

python3 - "$library" "$turns" "$period" <<'EOF' &
import json, os, sys, time, uuid, datetime

path, turns, period = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])

def read():
    for _ in range(200):
        try:
            with open(path, "rb") as f:
                return json.loads(f.read())
        except (ValueError, OSError):
            time.sleep(0.005)
    raise SystemExit("library.json never read")

for turn in range(1, turns + 1):
    time.sleep(period)
    library = read()
    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    library["notes"].append({"id": str(uuid.uuid4()).upper(), "title": "fuori-%d" % turn,
                             "body": "", "tags": [], "pinned": False, "attachments": [],
                             "createdAt": now, "updatedAt": now})
    data = json.dumps(library, ensure_ascii=False, indent=2, sort_keys=True).encode()
    if turn % 2:
        temporary = path + ".fuori.tmp"
        with open(temporary, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.rename(temporary, path)
    else:
        with open(path, "r+b") as f:
            f.truncate(0)
            quarter = len(data) // 4 + 1
            for at in range(0, len(data), quarter):
                f.write(data[at:at + quarter])
                f.flush()
                time.sleep(0.002)
EOF
writer=$!

for turn in $(seq 1 "$turns"); do
    xdotool type --delay 15 -- "p$turn "
    sleep "$period"
done
wait "$writer"
sleep 1
xdotool key --window "$X_WIN" ctrl+q
for _ in $(seq 1 40); do
    kill -0 "$X_PID" 2>/dev/null || break
    sleep 0.25
done
x_stop

python3 - "$library" "$turns" <<'EOF'
import json, re, sys
library = json.load(open(sys.argv[1], encoding="utf-8"))
turns = int(sys.argv[2])
titles = {note["title"] for note in library["notes"]}
outside = [t for t in range(1, turns + 1) if "fuori-%d" % t not in titles]
typed = [n for n in library["notes"] if n["title"].startswith("Prova di scrittura")]
words = set(re.findall(r"p\d+", " ".join(n.get("body", "") for n in typed)))
missing = [t for t in range(1, turns + 1) if "p%d" % t not in words]
print("turni %d, note da fuori perse %d %s, parole perse %d %s"
      % (turns, len(outside), outside, len(missing), missing))
sys.exit(1 if outside or missing else 0)
EOF
