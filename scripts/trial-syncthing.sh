#!/usr/bin/env bash
# Trial: two computers that share the library through Syncthing.
#
# Two copies of the program run as two computers ("A" and "B"): each has a
# throw-away home, a private X server and a Syncthing daemon of its own (the
# system's "syncthing"), which share the folder "Sync" of the two homes. The
# whole trial runs in a private network namespace with the loopback
# interface alone, and the daemons know nothing but each other: global and
# local discovery, relays, NAT traversal, usage and crash reports and
# upgrades are off, and each device is reached at tcp://127.0.0.1:<port>.
#
# 1. Both open the note "Nota comune" and type into it at once, one word each
#    per turn ("a1", "b1", …), then quit at the same moment.
# 2. B's daemon stops: B, offline, types ("fuori1", …), draws a rectangle in
#    the drawing "Disegno comune", highlights a line of the PDF "Dispensa" and
#    quits; A does the same while B is away ("dentro1", …); then B's daemon
#    starts again, and the sync tool keeps conflict copies of what changed on
#    both.
# 3. Both start again (taking the conflict copies in) and quit.
# Every word typed, every rectangle drawn and every highlight made must be in
# the library (library.json, the drawing, the PDF) on both computers, the two
# folders must be the same, and no conflict copy may be left.
#
# Screenshots land in $SHOTS (default /tmp/plumora-syncthing).
#
# Usage: scripts/trial-syncthing.sh [TURNS] [BUILD/plumora]
# Prints one summary line and exits 0 when nothing was lost.
set -u
turns=${1:-12}
binary=$(realpath "${2:-build/plumora}")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Into a network namespace of our own, with loopback only.
if [[ ${PLUMORA_TRIAL_NAMESPACE:-} != 1 ]]; then
    namespace=(unshare --net)
    (($(id -u) == 0)) || namespace=(unshare --map-root-user --net)
    exec env PLUMORA_TRIAL_NAMESPACE=1 "${namespace[@]}" -- bash "$0" "$turns" "$binary"
fi
ip link set lo up || exit 1

shots=${SHOTS:-/tmp/plumora-syncthing}
# shellcheck source=trial-computers.sh
source "$here/trial-computers.sh"
require_commands trial-syncthing syncthing xdotool import python3 curl qpdf
mkdir -p "$shots"
work=$(mktemp -d "${TMPDIR:-/tmp}/plumora-syncthing-XXXXXX")
log() { trial_log "$@"; }

declare -A home port gui key device daemon
home[A]=$work/A
home[B]=$work/B
port[A]=22001
port[B]=22002
gui[A]=8385
gui[B]=8386

# ----- Syncthing -----

st_setup() { # NAME
    local name=$1
    mkdir -p "${home[$name]}"/{config,data,cache,runtime,syncthing,Sync}
    chmod 700 "${home[$name]}/runtime"
    touch "${home[$name]}/Sync/.stfolder"
    syncthing generate --home="${home[$name]}/syncthing" --no-default-folder \
        --skip-port-probing >/dev/null 2>&1 || exit 1
    device[$name]=$(syncthing serve --home="${home[$name]}/syncthing" --device-id)
    key[$name]=$(python3 -c 'import secrets; print(secrets.token_hex(16))')
}

st_config() { # NAME OTHER
    local name=$1 other=$2
    python3 - "${home[$name]}/syncthing/config.xml" "${device[$name]}" "${device[$other]}" \
        "${port[$name]}" "${port[$other]}" "${gui[$name]}" "${key[$name]}" \
        "${home[$name]}/Sync" <<'EOF'
import sys
import xml.etree.ElementTree as ET
path, me, other, port, other_port, gui, key, folder = sys.argv[1:]
tree = ET.parse(path)
root = tree.getroot()
for old in root.findall("device") + root.findall("folder"):
    root.remove(old)
def sub(parent, tag, text=None, **attrs):
    element = ET.SubElement(parent, tag, {k: str(v) for k, v in attrs.items()})
    if text is not None:
        element.text = str(text)
    return element
shared = sub(root, "folder", id="plumora", label="Plumora", path=folder, type="sendreceive",
             rescanIntervalS=10, fsWatcherEnabled="true", fsWatcherDelayS=1,
             ignorePerms="false", autoNormalize="true")
for device in (me, other):
    sub(shared, "device", id=device, introducedBy="")
sub(shared, "minDiskFree", 1, unit="%")
sub(shared, "versioning")
sub(shared, "maxConflicts", 10)
for device, address in ((me, "dynamic"), (other, "tcp://127.0.0.1:%s" % other_port)):
    entry = sub(root, "device", id=device, name=device[:7], compression="metadata",
                introducer="false")
    sub(entry, "address", address)
    sub(entry, "autoAcceptFolders", "false")
gui_element = root.find("gui")
gui_element.set("tls", "false")
gui_element.find("address").text = "127.0.0.1:%s" % gui
gui_element.find("apikey").text = key
options = root.find("options")
def option(tag, value):
    element = options.find(tag)
    if element is None:
        element = sub(options, tag)
    element.text = str(value)
for element in options.findall("listenAddress"):
    options.remove(element)
sub(options, "listenAddress", "tcp://127.0.0.1:%s" % port)
for element in options.findall("globalAnnounceServer"):
    options.remove(element)
option("globalAnnounceEnabled", "false")
option("localAnnounceEnabled", "false")
option("relaysEnabled", "false")
option("natEnabled", "false")
option("urAccepted", -1)
option("urSeen", 3)
option("crashReportingEnabled", "false")
option("autoUpgradeIntervalH", 0)
option("startBrowser", "false")
option("reconnectionIntervalS", 1)
option("setLowPriority", "false")
tree.write(path)
EOF
}

st_start() { # NAME
    local name=$1
    STNOUPGRADE=1 STNODEFAULTFOLDER=1 syncthing serve --home="${home[$name]}/syncthing" \
        --no-browser --no-restart --logflags=0 >>"${home[$name]}/syncthing.log" 2>&1 &
    daemon[$name]=$!
}

st_stop() { # NAME
    local name=$1
    [[ -n ${daemon[$name]:-} ]] || return
    kill -TERM "${daemon[$name]}" 2>/dev/null
    wait "${daemon[$name]}" 2>/dev/null
    daemon[$name]=""
}

st_get() { # NAME PATH
    curl -s --max-time 5 -H "X-API-Key: ${key[$1]}" "http://127.0.0.1:${gui[$1]}/rest/$2"
}

# Waits until both daemons are connected, have nothing left to pull or
# send, and the two folders hold the same files. Returns 1 after a while.
st_settle() {
    local until=$((SECONDS + 180))
    while ((SECONDS < until)); do
        if st_settled; then
            return 0
        fi
        sleep 0.5
    done
    log "Syncthing did not settle"
    return 1
}

st_settled() {
    local name other
    for name in A B; do
        other=$([[ $name == A ]] && echo B || echo A)
        st_get "$name" "system/connections" | python3 -c '
import json, sys
other = sys.argv[1]
connections = json.load(sys.stdin)["connections"]
sys.exit(0 if connections.get(other, {}).get("connected") else 1)' "${device[$other]}" \
            2>/dev/null || return 1
        st_get "$name" "db/status?folder=plumora" | python3 -c '
import json, sys
status = json.load(sys.stdin)
sys.exit(0 if status["state"] == "idle" and status["needTotalItems"] == 0 else 1)' \
            2>/dev/null || return 1
        st_get "$name" "db/completion?folder=plumora&device=${device[$other]}" | python3 -c '
import json, sys
sys.exit(0 if json.load(sys.stdin)["completion"] == 100 else 1)' 2>/dev/null || return 1
    done
    same_folders
}

# Whether the two synced folders hold the same files with the same bytes.
same_folders() {
    python3 - "${home[A]}/Sync" "${home[B]}/Sync" <<'EOF'
import hashlib, os, sys
def files(root):
    found = {}
    for folder, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".st")]
        for name in names:
            if name.startswith(".syncthing.") or name == ".stfolder":
                continue
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, root)] = hashlib.sha256(f.read()).hexdigest()
    return found
sys.exit(0 if files(sys.argv[1]) == files(sys.argv[2]) else 1)
EOF
}

# ----- The program -----

start() { # NAME
    trial_start "$1" "${home[$1]}/Sync/Plumora"
    sleep 1.5
}
quit() { trial_quit "$@"; }

# Past the first-run tour ("Salta"), once per computer.
declare -A toured
skipTour() {
    [[ -n ${toured[$1]:-} ]] && return
    toured[$1]=1
    on "$1" mousemove 667 469 click 1
    sleep 0.5
}
# The board, with the notices the start showed closed ("Ho capito", whose
# height follows the notice's lines).
board() {
    local y
    on "$1" mousemove 42 33 click 1
    sleep 0.8
    for y in 76 92 76 92; do
        on "$1" mousemove 1166 "$y" click 1
        sleep 0.4
    done
}
# The note "Nota comune", the last changed (first in the notes' list), and
# its text's end.
openNote() {
    skipTour "$1"
    board "$1"
    on "$1" mousemove 121 33 click 1
    sleep 1
    on "$1" mousemove 313 196 click 1
    sleep 1
    on "$1" mousemove 800 330 click 1
    on "$1" key ctrl+End
    sleep 0.3
}
# A rectangle drawn in "Disegno comune" (the board's "Lavagna" tile, the
# drawing, the rectangle tool), at a place of this side's own.
drawRectangle() { # NAME X Y
    local name=$1 x=$2 y=$3
    board "$name"
    on "$name" mousemove 127 248 click 1
    sleep 1.2
    on "$name" mousemove 403 184 click 1
    sleep 1
    on "$name" mousemove 798 83 click 1
    sleep 0.3
    on "$name" mousemove "$x" "$y" mousedown 1
    on "$name" mousemove $((x + 60)) $((y + 40))
    on "$name" mousemove $((x + 120)) $((y + 80)) mouseup 1
    sleep 1.5
    shot "$name" "$name-drawing"
}
# A line of "Dispensa" highlighted (the "PDF" button, the document, the
# highlighter), Y being the line's height on the screen.
highlightLine() { # NAME Y
    local name=$1 y=$2
    on "$name" mousemove 179 134 click 1
    sleep 1.2
    on "$name" mousemove 403 184 click 1
    sleep 2.5
    on "$name" mousemove 569 104 click 1
    sleep 0.3
    on "$name" mousemove 605 "$y" mousedown 1
    on "$name" mousemove 750 "$y"
    on "$name" mousemove 905 "$y" mouseup 1
    sleep 2.5
    shot "$name" "$name-pdf"
}
# Lines 3 and 9 of the PDF on the screen.
line_a_y=283
line_b_y=417

cleanup() {
    local name
    for name in A B; do
        [[ -n ${pid[$name]:-} ]] && kill -TERM "${pid[$name]}" 2>/dev/null
        [[ -n ${xvfb[$name]:-} ]] && kill "${xvfb[$name]}" 2>/dev/null
        st_stop "$name"
    done
}
trap cleanup EXIT

# ----- The library both start from -----

st_setup A
st_setup B
st_config A B
st_config B A
python3 - "${home[A]}/Sync/Plumora" <<'EOF'
import datetime, json, os, sys, uuid
folder = sys.argv[1]
now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
stamp = now.strftime("%Y-%m-%dT%H:%M:%SZ")
os.makedirs(os.path.join(folder, "Canva"), exist_ok=True)
os.makedirs(os.path.join(folder, "PDF"), exist_ok=True)
section = "5E1F3C9A-0000-4000-8000-000000000001"
def note(title, body, minutes):
    when = (now - datetime.timedelta(minutes=minutes)).strftime("%Y-%m-%dT%H:%M:%SZ")
    return {"attachments": [], "body": body, "createdAt": when, "id": str(uuid.uuid4()).upper(),
            "pinned": False, "sectionID": section, "tags": [], "title": title, "updatedAt": when}
library = {"folders": [], "notes": [note("Nota comune", "inizio", 1)]
           + [note("Altra nota %d" % n, "testo %d" % n, 10 + n) for n in range(1, 6)],
           "sections": [{"color": 0, "createdAt": stamp, "id": section, "name": "Il mio quaderno"}],
           "trash": []}
with open(os.path.join(folder, "library.json"), "w", encoding="utf-8") as f:
    json.dump(library, f, ensure_ascii=False, indent=2, sort_keys=True)
drawing = str(uuid.uuid4()).upper()
with open(os.path.join(folder, "Canva", drawing + ".json"), "w", encoding="utf-8") as f:
    json.dump({"createdAt": stamp, "elements": [], "id": drawing, "offsetX": 0, "offsetY": 0,
               "title": "Disegno comune", "updatedAt": stamp, "zoom": 1}, f)
# A one-page PDF with lines of text.
lines = ["Riga %d della dispensa, testo da evidenziare" % n for n in range(1, 16)]
content = "BT /F1 14 Tf 72 770 Td 20 TL " + " ".join("(%s) '" % l for l in lines) + " ET"
objects = ["<< /Type /Catalog /Pages 2 0 R >>",
           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
           "/Resources << /Font << /F1 5 0 R >> >> >>",
           "<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content),
           "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
pdf = b"%PDF-1.4\n"
offsets = []
for number, body in enumerate(objects, 1):
    offsets.append(len(pdf))
    pdf += b"%d 0 obj\n%s\nendobj\n" % (number, body.encode("latin-1"))
xref = len(pdf)
pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
pdf += b"".join(b"%010d 00000 n \n" % o for o in offsets)
pdf += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
pdf_id = str(uuid.uuid4()).upper()
with open(os.path.join(folder, "PDF", pdf_id + ".pdf"), "wb") as f:
    f.write(pdf)
with open(os.path.join(folder, "PDF", "pdfs.json"), "w", encoding="utf-8") as f:
    json.dump([{"addedAt": stamp, "annotationCount": 0, "id": pdf_id, "openedAt": stamp,
                "page": 0, "pageCount": 1, "pointX": 0, "pointY": 0, "title": "Dispensa"}],
              f, separators=(",", ":"), sort_keys=True)
EOF
st_start A
st_start B
st_settle || exit 1
log "the library is on both computers"

# ----- 1. Both type in one note, then quit at once -----

start A
start B
openNote A
openNote B
shot A A-note
shot B B-note
for turn in $(seq 1 "$turns"); do
    on A type --delay 15 -- " a$turn"
    on B type --delay 15 -- " b$turn"
    sleep 0.3
done
sleep 0.5
quit A B
log "1: both typed in one note and quit"
st_settle || exit 1

# ----- 2. B offline: both type, draw and highlight -----

# One side's turn: it starts, types its words, draws a rectangle at Y,
# highlights the PDF's line at LINE and quits.
typeDrawHighlight() { # NAME WORD Y LINE
    local name=$1 word=$2 turn
    start "$name"
    openNote "$name"
    for turn in $(seq 1 "$turns"); do
        on "$name" type --delay 15 -- " $word$turn"
    done
    drawRectangle "$name" 700 "$3"
    highlightLine "$name" "$4"
    quit "$name"
}
st_stop B
typeDrawHighlight B fuori 400 "$line_b_y"
typeDrawHighlight A dentro 600 "$line_a_y"
sleep 3 # A's daemon sees the changes
st_start B
st_settle || exit 1
log "2: B came back online"

# ----- 3. Both start again, take the conflict copies in, and quit -----

start A
start B
sleep 6
shot A A-after
shot B B-after
quit A B
st_settle || exit 1
# Whatever the other side's start took in reaches this side once more.
start A
start B
sleep 4
quit A B
st_settle || exit 1
log "3: both started again"

python3 - "${home[A]}/Sync/Plumora" "${home[B]}/Sync/Plumora" "$turns" <<'EOF'
import glob, json, os, re, subprocess, sys
folder, other, turns = sys.argv[1], sys.argv[2], int(sys.argv[3])
library = json.load(open(os.path.join(folder, "library.json"), encoding="utf-8"))
text = " ".join(n.get("title", "") + " " + n.get("body", "")
                for n in library["notes"] + library.get("trash", []))
found = set(re.findall(r"\b(?:a|b|fuori|dentro)\d+\b", text))
expected = ["%s%d" % (w, t) for t in range(1, turns + 1) for w in ("a", "b", "fuori", "dentro")]
missing = [w for w in expected if w not in found]
shapes = 0
for path in glob.glob(os.path.join(folder, "Canva", "*.json")):
    drawing = json.load(open(path, encoding="utf-8"))
    shapes += sum(1 for e in drawing.get("elements", []) if e.get("kind") == "rectangle")
highlights = 0
for path in glob.glob(os.path.join(folder, "PDF", "*.pdf")):
    data = json.loads(subprocess.run(["qpdf", "--json=1", "--json-key=pages", "--json-key=objects",
                                      path], capture_output=True, text=True).stdout)
    objects = data["objects"]
    for page in data["pages"]:
        annots = objects.get(page["object"], {}).get("/Annots", [])
        if isinstance(annots, str):
            annots = objects.get(annots, [])
        highlights += sum(1 for ref in annots if objects.get(ref, {}).get("/Subtype") == "/Highlight")
patterns = ("*sync-conflict*", "*onflicted copy*", "*.Conflict*")
copies = [p for f in (folder, other) for pattern in patterns
          for p in glob.glob(os.path.join(f, "**", pattern), recursive=True)]
print("parole tenute %d/%d, forme tenute %d/2, evidenziature tenute %d/2, copie in conflitto "
      "rimaste %d%s" % (len(expected) - len(missing), len(expected), shapes, highlights,
                        len(copies), (", perse: " + " ".join(missing)) if missing else ""))
for path in copies:
    print("  " + path)
sys.exit(0 if not missing and shapes >= 2 and highlights >= 2 and not copies else 1)
EOF
result=$?
same_folders || { log "the two folders differ"; result=1; }
exit $result
