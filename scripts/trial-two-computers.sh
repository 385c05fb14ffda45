#!/usr/bin/env bash
# Trial: two copies of the program on one library folder, as two computers
# sharing a synced folder (two throw-away homes, one PLUMORA_DATA_DIR), each
# on a private X server of its own (see /work/shared/tools/xsession.sh).
#
# 1. "A" makes the note "Nota comune"; "B" picks it up and opens it.
# 2. Both type into its text at once, one word each per turn ("a1", "b1", …);
#    half-way a sync tool puts back an older library.json (a copy taken a
#    quarter of the way in).
# 3. Both change the same word two ways: a conflict copy keeps one of them.
# 4. "A" deletes the note while "B" has it open; "B" goes on typing ("dopo1", …).
# 5. Both quit. Every word typed on either side must be in the library: in the
#    note or in a conflict copy of it ("Nota comune (conflitto, …)").
#
# Screenshots land in $SHOTS (default /tmp/plumora-two-computers): "A-conflict"
# and "B-conflict" show both windows after the same word was changed two ways
# (one of them with the notice of the conflict copy), "B-notice" B's editor
# once A deleted the note, "B-after" the same once B typed on.
#
# Usage: scripts/trial-two-computers.sh [TURNS] [PERIOD_SECONDS] [BUILD/plumora]
# Prints one line of figures and exits 0 when nothing was lost.
set -u
turns=${1:-30}
period=${2:-0.3}
binary=$(realpath "${3:-build/plumora}")
shots=${SHOTS:-/tmp/plumora-two-computers}
tools=/work/shared/tools
# shellcheck source=trial-computers.sh
source "$(dirname "${BASH_SOURCE[0]}")/trial-computers.sh"
require_commands trial-two-computers xdotool import python3
mkdir -p "$shots"

shared=$(mktemp -d "${TMPDIR:-/tmp}/plumora-shared-XXXXXX")
python3 "$tools/genlib.py" "$shared/library.json" 20 >/dev/null

declare -A home
start() { # NAME
    home[$1]=$(mktemp -d "${TMPDIR:-/tmp}/plumora-home-$1-XXXXXX")
    mkdir -p "${home[$1]}"/{config,data,cache,runtime}
    trial_start "$1" "$shared"
}
# Past the first-run tour ("Salta"), onto the notes page ("Note").
notesPage() {
    on "$1" mousemove 666 469 click 1
    sleep 0.4
    on "$1" mousemove 121 33 click 1
    sleep 0.6
}

start A
notesPage A
on A key --window "${window[A]}" ctrl+n
sleep 0.5
on A type --delay 20 -- "Nota comune"
on A key Return
on A type --delay 20 -- "inizio "
sleep 1.5

start B
notesPage B
sleep 3.5 # the periodic check, should the watcher have missed the write
# The note, second in the list after the pinned one; the caret to its end.
on B mousemove 313 286 click 1
sleep 0.8
on B mousemove 800 268 click 1
on B key ctrl+End
on A key ctrl+End
sleep 0.3

older=$(mktemp "${TMPDIR:-/tmp}/plumora-older-XXXXXX.json")
for turn in $(seq 1 "$turns"); do
    on A type --delay 15 -- "a$turn "
    on B type --delay 15 -- "b$turn "
    ((turn == turns / 4)) && cp "$shared/library.json" "$older"
    # A sync tool brings back the older copy, as new.
    ((turn == turns / 2)) && cp "$older" "$shared/library.json.synced" &&
        mv "$shared/library.json.synced" "$shared/library.json"
    sleep "$period"
done
sleep 2
# Both change the same word at once: one side keeps its own, the other's
# version goes to a conflict copy, and that side's window says where.
on A mousemove 651 268 click --repeat 2 1
on B mousemove 651 268 click --repeat 2 1
on A type --delay 15 -- "principio"
on B type --delay 15 -- "esordio"
sleep 3
shot B B-conflict
shot A A-conflict
on A key ctrl+End
on B key ctrl+End

# A deletes the note (the trash button, then the confirmation); B types on.
# The conflict's notice goes first ("Ho capito"): it moves the editor down.
on A mousemove 1166 71 click 1
sleep 0.6
on A mousemove 1133 116 click 1
sleep 0.6
shot A A-delete-question
on A mousemove 726 428 click 1 # "Elimina nota"
sleep 2.5
shot B B-notice
for turn in 1 2 3; do
    on B type --delay 15 -- "dopo$turn "
    sleep "$period"
done
sleep 1.5
shot B B-after

trial_quit A
trial_quit B

python3 - "$shared/library.json" "$turns" <<'EOF'
import json, re, sys
library = json.load(open(sys.argv[1], encoding="utf-8"))
turns = int(sys.argv[2])
notes = [n for n in library["notes"] if n["title"].startswith("Nota comune")]
trashed = [n for n in library["trash"] if n["title"].startswith("Nota comune")]
text = " ".join(n.get("body", "") for n in notes + trashed)
words = set(re.findall(r"(?:dopo|a|b)\d+", text))
missing = [w for t in range(1, turns + 1) for w in ("a%d" % t, "b%d" % t) if w not in words]
missing += [w for w in ("dopo1", "dopo2", "dopo3") if w not in words]
missing += [w for w in ("principio", "esordio") if w not in text]
copies = [n["title"] for n in notes if "(conflitto," in n["title"]]
live = any(n["title"] == "Nota comune" for n in notes)
print("turni %d, parole perse %d %s, copie di conflitto %d, nota viva dopo l'eliminazione: %s"
      % (turns, len(missing), missing, len(copies), "sì" if live else "no"))
for title in copies:
    print("  " + title)
sys.exit(1 if missing or not live else 0)
EOF
