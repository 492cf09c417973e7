"""Walks the program's tree on the accessibility bus: every control a screen reader can act on
has a name, and nothing is without a role; the four time boxes are labelled by their names, and
the help line is no stop of the keyboard's. Prints what it found; exit status 1 on a fault."""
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


found_help = []
TIME_BOXES = {"Ankunft Stunde", "Ankunft Minute", "Gehen Stunde", "Gehen Minute"}


def labelled_by(node):
    """The names of the objects a control is labelled by, as a screen reader reads them."""
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def walk(node, faults, found, boxes):
    for child in node:
        if child is None:
            continue
        role = child.getRole()
        if role == pyatspi.ROLE_COMBO_BOX:
            boxes.update(name for name in labelled_by(child) if name in TIME_BOXES)
        if role == pyatspi.ROLE_PUSH_BUTTON and child.name == "Hilfezeile":
            found_help.append(child)
            if child.getState().contains(pyatspi.STATE_FOCUSABLE):
                faults.append("the help line is a stop of the keyboard's")
        if role in ACTING:
            found.append(child.name)
            if not child.name.strip():
                faults.append(f"a {child.getRoleName()} without a name in {node.name!r}")
        if role == pyatspi.ROLE_UNKNOWN:
            faults.append(f"{child.name!r} without a role")
        walk(child, faults, found, boxes)


def main():
    app = program("uhr")
    if app is None:
        print("the program is not on the accessibility bus")
        return 1
    faults, found, boxes = [], [], set()
    walk(app, faults, found, boxes)
    print(f"{len(found)} controls with names")
    for name in sorted(TIME_BOXES - boxes):
        faults.append(f"no time box is labelled by {name!r}")
    if not found_help:
        faults.append("no help line in the tree")
    for fault in faults:
        print("FAULT:", fault)
    expected = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    if len(found) < expected:
        print(f"FAULT: only {len(found)} controls, expected at least {expected}")
        return 1
    return 1 if faults else 0


sys.exit(main())
