#!/usr/bin/python3
# Prints, as a JSON list, the names of the menu items that the desktop's accessibility tree shows
# now: what a tray host's open menu shows the user.
import json
import pyatspi


def walk(node, found, depth=0):
    if depth > 30:
        return
    try:
        role = node.getRole()
        states = node.getState()
        if role in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU, pyatspi.ROLE_CHECK_MENU_ITEM) and states.contains(
                pyatspi.STATE_SHOWING):
            found.append({"name": node.name, "enabled": states.contains(pyatspi.STATE_SENSITIVE),
                          "role": node.getRoleName()})
        for child in node:
            walk(child, found, depth + 1)
    except Exception:  # a node that went away while reading
        pass


items = []
for application in pyatspi.Registry.getDesktop(0):
    walk(application, items)
print(json.dumps(items))
