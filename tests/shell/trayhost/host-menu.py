#!/usr/bin/python3
"""Clicks at a point of the screen (xdotool) and prints the rows of the menu that a program
shows for it, as its accessibility tree tells them: one JSON object per line and row, {"depth",
"name", "enabled", "box"} (separators have the name "separator"; a submenu's rows follow it one
deeper; "box", where the row is on the screen: x, y, width, height, GTK's menus only).
A GTK popup menu is reached only through the event of its showing: it is no child of its
program's windows. GNOME Shell (ORBEL_TRAY_HOST=gnome-shell) sends no such event and names its rows
by a label inside each (a separator's labels are empty): its showing rows are read after the click.
Prints nothing when no menu shows within the time-out.
    host-menu.py <x> <y> <button>"""
import json
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

ITEM_ROLES = {Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM, Atspi.Role.RADIO_MENU_ITEM,
              Atspi.Role.MENU, Atspi.Role.SEPARATOR}
MENU_ROLES = {Atspi.Role.MENU, Atspi.Role.POPUP_MENU}


def rows(menu, depth, out):
    for index in range(menu.get_child_count()):
        child = menu.get_child_at_index(index)
        if child is None or child.get_role() not in ITEM_ROLES:
            continue
        if child.get_role() == Atspi.Role.SEPARATOR:
            out.append(json.dumps({"depth": depth, "name": "separator"}))
            continue
        enabled = child.get_state_set().contains(Atspi.StateType.SENSITIVE)
        box = child.get_extents(Atspi.CoordType.SCREEN)
        out.append(json.dumps({"depth": depth, "name": child.get_name() or "", "enabled": enabled,
                               "box": [box.x, box.y, box.width, box.height]}))
        if child.get_role() == Atspi.Role.MENU:
            rows(child, depth + 1, out)


def shown_shell_rows(node, out):
    try:
        count = node.get_child_count()
    except GLib.Error:
        return
    states = node.get_state_set()
    if node.get_role() == Atspi.Role.MENU_ITEM and states.contains(Atspi.StateType.SHOWING):
        labels = [child.get_name() for child in (node.get_child_at_index(i) for i in range(count)) if child]
        name = next((label for label in labels if label), "")
        if name:
            out.append(json.dumps({"depth": 0, "name": name,
                                   "enabled": states.contains(Atspi.StateType.SENSITIVE)}))
        else:
            out.append(json.dumps({"depth": 0, "name": "separator"}))
        return
    for index in range(count):
        child = node.get_child_at_index(index)
        if child is not None:
            shown_shell_rows(child, out)


def gnome_shell_menu(x, y, button):
    subprocess.run(["xdotool", "mousemove", x, y, "click", button], check=True)
    time.sleep(1.5)
    desktop = Atspi.get_desktop(0)
    out = []
    for index in range(desktop.get_child_count()):
        program = desktop.get_child_at_index(index)
        if program is not None and program.get_name() == "gnome-shell":
            shown_shell_rows(program, out)
    sys.stdout.write("\n".join(out) + ("\n" if out else ""))
    return 0


def main():
    x, y, button = sys.argv[1:4]
    if os.environ.get("ORBEL_TRAY_HOST") == "gnome-shell":
        return gnome_shell_menu(x, y, button)
    loop = GLib.MainLoop()
    found = []

    def on_event(event):
        source = event.source
        if event.detail1 == 1 and source is not None and source.get_role() in MENU_ROLES:
            if not found:
                # Let the menu's rows (and its submenus' showing) arrive first.
                GLib.timeout_add(500, loop.quit)
            found.append(source)

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:state-changed:showing")
    subprocess.run(["xdotool", "mousemove", x, y, "click", button], check=True)
    GLib.timeout_add(10000, loop.quit)
    loop.run()
    listener.deregister("object:state-changed:showing")
    # The menu itself: a submenu may announce its showing alone; its menu holds it.
    if found:
        menu = found[0]
        parent = menu.get_parent()
        while parent is not None and parent.get_role() in ITEM_ROLES | MENU_ROLES:
            menu = parent
            parent = menu.get_parent()
        out = []
        rows(menu, 0, out)
        sys.stdout.write("\n".join(out) + ("\n" if out else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
