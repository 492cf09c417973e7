"""Walks the program's tree on the accessibility bus: every control a screen reader can act on
has a name, and nothing is without a role. Prints what it found; exit status 1 on a fault."""
import sys
import time

import pyatspi

ACTING = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_COMBO_BOX,
          pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_LIST, pyatspi.ROLE_ENTRY}


def program(name, seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name.lower() == name:
                return app
        time.sleep(0.2)
    return None


def walk(node, faults, found):
    for child in node:
        if child is None:
            continue
        role = child.getRole()
        if role in ACTING:
            found.append(child.name)
            if not child.name.strip():
                faults.append(f"a {child.getRoleName()} without a name in {node.name!r}")
        if role == pyatspi.ROLE_UNKNOWN:
            faults.append(f"{child.name!r} without a role")
        walk(child, faults, found)


def main():
    app = program("uhr")
    if app is None:
        print("the program is not on the accessibility bus")
        return 1
    faults, found = [], []
    walk(app, faults, found)
    print(f"{len(found)} controls with names")
    for fault in faults:
        print("FAULT:", fault)
    expected = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    if len(found) < expected:
        print(f"FAULT: only {len(found)} controls, expected at least {expected}")
        return 1
    return 1 if faults else 0


sys.exit(main())
