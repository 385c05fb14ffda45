#!/usr/bin/python3
"""Walks the program with Tab (Ctrl+Tab out of a text of several lines) as a
screen reader user does, and checks at every step what the accessibility bus
tells against where the keys are.

Run by scripts/screen-reader-walk.sh, which starts the program on a private
X server with the accessibility bus and its action report: after each press
the walker lists every object of the program that reports itself focused,
and reads from the report which control took the next key press, that is
the control that had the keyboard focus (for a list, the row the keys are
on). A step passes when exactly one object reports itself focused and it is
that control. The walk must pass through the sidebar, the note list, the
note's body and the format bar.

Usage: screen-reader-walk.py REPORT_FILE PRESSES
"""

import subprocess
import sys
import time

import pyatspi


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name and app.name.lower().startswith("plumora"):
            return app
    return None


def focused_objects(root):
    """Every object under root, shown, that says it has the focus, each as
    its path of (name, role) from the root, and whether the last one found is
    a text of several lines."""
    found = []
    multi_line = False
    stack = [(root, [])]
    while stack:
        node, path = stack.pop()
        try:
            states = node.getState()
            name = node.name
            role = node.getRoleName()
            count = node.childCount
        except Exception:  # an object gone meanwhile
            continue
        here = path + [(name, role)]
        if states.contains(pyatspi.STATE_FOCUSED):
            found.append(here)
            multi_line = states.contains(pyatspi.STATE_MULTI_LINE)
        if not states.contains(pyatspi.STATE_SHOWING) and path:
            continue
        # Long lists: their rows on screen are enough.
        for child_index in range(min(count, 400)):
            try:
                child = node.getChildAtIndex(child_index)
            except Exception:
                continue
            if child is not None:
                stack.append((child, here))
    return found, multi_line


def report_targets(report):
    try:
        with open(report, encoding="utf-8") as lines:
            targets = []
            for line in lines:
                if " target=" in line and ("input=Tab " in line or "input=Ctrl+Tab " in line):
                    targets.append(line.split(" target=", 1)[1].rstrip("\n"))
            return targets
    except FileNotFoundError:
        return []


def wait_for_line(report, count, timeout=10.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        targets = report_targets(report)
        if len(targets) >= count:
            return targets
        time.sleep(0.1)
    return report_targets(report)


def describe(path):
    return " > ".join(f"{role} \"{name}\"" for name, role in path[-3:])


def main():
    report, presses = sys.argv[1], int(sys.argv[2])
    app = None
    for _ in range(100):
        app = program()
        if app is not None:
            break
        time.sleep(0.2)
    if app is None:
        print("The program is not on the accessibility bus.")
        return 2

    # Tab, and Ctrl+Tab where Tab is a character: in a text of several
    # lines, which the desktop's convention leaves with Ctrl+Tab.
    steps = []
    key = "Tab"
    for press in range(1, presses + 1):
        subprocess.run(["xdotool", "key", key], check=True)
        wait_for_line(report, press)
        time.sleep(0.3)
        found, multi_line = focused_objects(app)
        steps.append(found)
        key = "ctrl+Tab" if multi_line else "Tab"
    # One more press names the control that had the keys after the last.
    subprocess.run(["xdotool", "key", key], check=True)
    targets = wait_for_line(report, presses + 1)

    faults = 0
    reached = {"sidebar": False, "list": False, "body": False, "format bar": False}
    for press, found in enumerate(steps, start=1):
        keys = targets[press] if press < len(targets) else "(no report)"
        if len(found) != 1:
            verdict = f"FAULT: {len(found)} objects focused"
            faults += 1
        else:
            path = found[0]
            names = [name for name, _ in path]
            # The report names the control as a reader does: a list by the
            # row the keys are on.
            if names[-1] == keys:
                verdict = "ok"
            else:
                verdict = "FAULT: not the control with the keys"
                faults += 1
            if "Barra laterale" in names:
                reached["sidebar"] = True
            if "Elenco delle note" in names:
                reached["list"] = True
            if names[-1] == "Testo della nota":
                reached["body"] = True
            if "Formattazione" in names:
                reached["format bar"] = True
        print(f"{press:3} keys on: {keys}")
        for path in found:
            print(f"    focused: {describe(path)}")
        print(f"    {verdict}")
    for part, seen in reached.items():
        print(f"reached {part}: {'yes' if seen else 'NO'}")
        if not seen:
            faults += 1
    print(f"{faults} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
