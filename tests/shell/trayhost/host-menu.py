#!/usr/bin/python3
"""For each line "<x> <y> <button>" on standard input, clicks at that point of the screen (xdotool)
and prints the rows of the menu that a program shows for it, as its accessibility tree tells
them: one JSON object per line and row, {"depth", "name", "enabled", "box"} (separators have the
name "separator"; a submenu's rows follow it one deeper; "box", where the row is on the screen: x,
y, width, height), then an empty line. For a line "read", prints the open menu's rows again once
they hold still (a GTK menu's window first, as a row named "window" of depth -1). Prints "ready"
first, once it listens.

Each step waits for what it needs, never for a fixed time:
- GTK's hosts (xfce4-panel): before the click, the program that shows the point (the panel's
  plug, a process of its own, whose window is there) on the accessibility bus, which it reaches
  seconds after it draws, and no menu's window left (a menu closing takes the click); then the
  menu's window (a mapped X window of the popup-menu type), the "showing" event of the menu or of
  its rows (a GTK popup menu is reached only through it: it is no child of its program's windows),
  and its rows laid out inside the window.
- GNOME Shell (ORBEL_TRAY_HOST=gnome-shell) sends no such event and names its rows by a label
  inside each (a separator's labels are empty): no menu's rows showing before the click, then its
  showing rows, once two readings agree.
A click that showed no menu is made once more, and this says so on standard error; when the second
shows none either, or a step did not come, it prints no row and says why on standard error. Reads
from the start of a test's run: see GtkMenus.
    host-menu.py"""
import ctypes
import ctypes.util
import json
import os
import select
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

ITEM_ROLES = {Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM, Atspi.Role.RADIO_MENU_ITEM,
              Atspi.Role.MENU, Atspi.Role.SEPARATOR}
MENU_ROLES = {Atspi.Role.MENU, Atspi.Role.POPUP_MENU}
# How long each step may take at most: generous, for a loaded machine under the sanitizers; each
# ends as soon as its condition holds. A menu shows within half a second of a click on two busy
# cores; a click that showed none after CLICK_SECONDS is made again.
STEP_SECONDS = 30
CLICK_SECONDS = 15


def say(message):
    sys.stderr.write(f"host-menu: {message}\n")
    sys.stderr.flush()


def wait_for(condition, seconds=STEP_SECONDS, every=0.05):
    """Turns the main loop (events arrive meanwhile) until condition() gives a true value."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.pending():
            context.iteration(False)
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(every)


class Screen:
    """The X server's mapped windows of the popup-menu type (a menu's window), through Xlib."""

    class Attributes(ctypes.Structure):
        _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                    ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                    ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("c_class", ctypes.c_int),
                    ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                    ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                    ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                    ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                    ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                    ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                    ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]

    IS_VIEWABLE = 2
    XA_ATOM = 4
    XA_CARDINAL = 6

    def __init__(self):
        x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x = x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(self.Attributes)]
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                         ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_void_p)]
        x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                            ctypes.c_int, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_ulong)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        # A window may go between the listing and the questions about it: no error ends this.
        self.ignore = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda *_: 0)
        x.XSetErrorHandler(self.ignore)
        self.display = x.XOpenDisplay(None)
        self.root = x.XDefaultRootWindow(self.display)
        self.type_atom = x.XInternAtom(self.display, b"_NET_WM_WINDOW_TYPE", 0)
        self.pid_atom = x.XInternAtom(self.display, b"_NET_WM_PID", 0)
        self.menu_types = {x.XInternAtom(self.display, name, 0)
                           for name in (b"_NET_WM_WINDOW_TYPE_POPUP_MENU", b"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU")}

    def value(self, window, atom, kind):
        """The first value of a window's property of 32-bit values; None without one."""
        actual, form, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        if self.x.XGetWindowProperty(self.display, window, atom, 0, 1, 0, kind, ctypes.byref(actual),
                                     ctypes.byref(form), ctypes.byref(count), ctypes.byref(after),
                                     ctypes.byref(data)) != 0 or not data:
            return None
        value = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if count.value else None
        self.x.XFree(data)
        return value

    def window_type(self, window):
        return self.value(window, self.type_atom, self.XA_ATOM)

    def program_at(self, x, y):
        """The process of the innermost window at the point that names one; None without one."""
        window, program = self.root, None
        while window:
            pid = self.value(window, self.pid_atom, self.XA_CARDINAL)
            program = pid if pid is not None else program
            child, inner_x, inner_y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
            if not self.x.XTranslateCoordinates(self.display, self.root, window, x, y, ctypes.byref(inner_x),
                                                ctypes.byref(inner_y), ctypes.byref(child)):
                break
            window = child.value
        return program

    def menus(self):
        """The mapped menu windows: window id → (x, y, width, height)."""
        self.x.XSync(self.display, 0)
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.c_void_p(), ctypes.c_uint()
        if not self.x.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return {}
        ids = [ctypes.cast(children, ctypes.POINTER(ctypes.c_ulong))[i] for i in range(count.value)]
        if children:
            self.x.XFree(children)
        found = {}
        for window in ids:
            attributes = self.Attributes()
            if (self.x.XGetWindowAttributes(self.display, window, ctypes.byref(attributes))
                    and attributes.map_state == self.IS_VIEWABLE
                    and self.window_type(window) in self.menu_types):
                found[window] = (attributes.x, attributes.y, attributes.width, attributes.height)
        return found


def rows(menu, depth, out):
    """Appends the menu's rows; a menu gone while it is read (closing) gives the rows read so far."""
    try:
        children = [menu.get_child_at_index(index) for index in range(menu.get_child_count())]
        for child in children:
            if child is None or child.get_role() not in ITEM_ROLES:
                continue
            if child.get_role() == Atspi.Role.SEPARATOR:
                out.append({"depth": depth, "name": "separator"})
                continue
            enabled = child.get_state_set().contains(Atspi.StateType.SENSITIVE)
            box = child.get_extents(Atspi.CoordType.SCREEN)
            out.append({"depth": depth, "name": child.get_name() or "", "enabled": enabled,
                        "box": [box.x, box.y, box.width, box.height]})
            if child.get_role() == Atspi.Role.MENU:
                rows(child, depth + 1, out)
    except GLib.Error:
        return


def inside(box, area):
    x, y, width, height = box
    left, top, area_width, area_height = area
    return width > 0 and height > 0 and left <= x and top <= y and \
        x + width <= left + area_width and y + height <= top + area_height


def on_the_bus(pid):
    """Whether the process's program is on the accessibility bus."""
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        program = desktop.get_child_at_index(index)
        try:
            if program is not None and program.get_process_id() == pid:
                return True
        except GLib.Error:
            continue
    return False


def click(x, y, button):
    subprocess.run(["xdotool", "mousemove", x, y, "click", button], check=True)


class GtkMenus:
    """Reads the menus a GTK host (xfce4-panel) shows. The "showing" events are listened to from the
    start, before the host's programs start: a program's accessibility bridge sends only the events
    that a listener had asked for when it learnt of it, and one that learns of a listener later may
    show a menu first."""

    def __init__(self):
        self.found = []
        self.menu = None  # the menu the last click opened, and its window
        self.window = None
        self.listener = Atspi.EventListener.new(self.on_event)
        self.listener.register("object:state-changed:showing")
        self.screen = Screen()

    def on_event(self, event):
        # The menu's own event, or its rows' (which may come alone).
        source = event.source
        if event.detail1 == 1 and source is not None and source.get_role() in ITEM_ROLES | MENU_ROLES:
            self.found.append(source)

    def click(self, x, y, button):
        self.menu = self.window = None
        program = self.screen.program_at(int(x), int(y))
        if program is None:
            say(f"no program's window at {x},{y}")
        elif not wait_for(lambda: on_the_bus(program), every=0.2):
            say(f"the program at {x},{y} (process {program}) is not on the accessibility bus after {STEP_SECONDS} s")
        for attempt in (1, 2):
            # A menu still open (closed just now, but not yet gone) would take the click.
            if not wait_for(lambda: not self.screen.menus()):
                say(f"a menu is still open after {STEP_SECONDS} s")
            self.found.clear()  # the events of earlier menus went with the wait
            before = set(self.screen.menus())

            def new_menu_window():
                return {window: box for window, box in self.screen.menus().items() if window not in before}

            click(x, y, button)
            windows = wait_for(new_menu_window, CLICK_SECONDS)
            if windows:
                break
            if attempt == 2:
                say("the second click showed no menu either")
                return []
            say(f"the click at {x},{y} showed no menu within {CLICK_SECONDS} s: clicking once more")
        self.window, area = next(iter(windows.items()))
        if not wait_for(lambda: self.found):
            say(f"the menu's window {area} came, but no menu announced its showing within {STEP_SECONDS} s")
            return []
        # The menu itself: a row or a submenu may announce its showing alone; the menu holds it.
        menu = self.found[0]
        parent = menu.get_parent()
        while parent is not None and parent.get_role() in ITEM_ROLES | MENU_ROLES:
            menu = parent
            parent = menu.get_parent()

        def laid_out():
            out = []
            rows(menu, 0, out)
            top = [row for row in out if row["depth"] == 0 and row["name"] != "separator"]
            return out if top and all(inside(row["box"], area) for row in top) else None

        out = wait_for(laid_out)
        if not out:
            say(f"the menu's rows were not laid out in its window {area} within {STEP_SECONDS} s")
        self.menu = menu
        return out or []

    def read(self):
        """The open menu's window (as a row named "window", depth -1) and rows, once two readings agree."""
        def now():
            area = self.screen.menus().get(self.window)
            out = []
            if self.menu is not None and area is not None:
                rows(self.menu, 0, out)
            return [{"depth": -1, "name": "window", "box": list(area)}] + out if out else []
        return settled_reading(now)


def shown_shell_rows(node, out):
    """Appends the showing menu items under node. The tree changes while it is read (a menu opening,
    growing or closing): a node gone meanwhile is passed over, and the reading that lacks it does not
    agree with the next one (settled_reading)."""
    try:
        count = node.get_child_count()
        states = node.get_state_set()
        if node.get_role() == Atspi.Role.MENU_ITEM and states.contains(Atspi.StateType.SHOWING):
            labels = [child.get_name() for child in (node.get_child_at_index(i) for i in range(count)) if child]
            name = next((label for label in labels if label), "")
            box = node.get_extents(Atspi.CoordType.SCREEN)
            if name:
                out.append({"depth": 0, "name": name, "enabled": states.contains(Atspi.StateType.SENSITIVE),
                            "box": [box.x, box.y, box.width, box.height]})
            else:
                out.append({"depth": 0, "name": "separator"})
            return
        children = [node.get_child_at_index(index) for index in range(count)]
    except GLib.Error:
        return
    for child in children:
        if child is not None:
            shown_shell_rows(child, out)


def settled_reading(read, seconds=STEP_SECONDS):
    """What read() gives once two readings in a row agree (a menu opening or growing has settled);
    empty when none does within the time."""
    last = []

    def agreed():
        nonlocal last
        now = read()
        same = now and now == last
        last = now
        return now if same else None

    return wait_for(agreed, seconds, every=0.1) or []


def shell_rows():
    """The rows GNOME Shell shows now."""
    desktop = Atspi.get_desktop(0)
    out = []
    for index in range(desktop.get_child_count()):
        program = desktop.get_child_at_index(index)
        if program is not None and program.get_name() == "gnome-shell":
            shown_shell_rows(program, out)
    return out


class ShellMenus:
    """Reads the menus GNOME Shell shows."""

    def click(self, x, y, button):
        # A menu still closing would take the click.
        if not wait_for(lambda: not shell_rows(), every=0.1):
            say(f"a menu is still open after {STEP_SECONDS} s")
        click(x, y, button)
        out = settled_reading(shell_rows, CLICK_SECONDS)
        if not out:
            say(f"the click at {x},{y} showed no menu within {CLICK_SECONDS} s: clicking once more")
            click(x, y, button)
            out = settled_reading(shell_rows, CLICK_SECONDS)
            if not out:
                say("the second click showed no menu either")
        return out

    def read(self):
        return settled_reading(shell_rows)


def requests():
    """Standard input's lines. The main loop keeps turning while none comes: a program that calls
    this one on the accessibility bus (a host's plug starting while the test waits for it) is
    answered at once, not when the next request comes."""
    context = GLib.MainContext.default()
    stdin = sys.stdin.fileno()
    pending = b""
    while True:
        while context.pending():
            context.iteration(False)
        if not select.select([stdin], [], [], 0.05)[0]:
            continue
        chunk = os.read(stdin, 4096)
        if not chunk:
            return
        pending += chunk
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            yield line.decode()


def main():
    menus = ShellMenus() if os.environ.get("ORBEL_TRAY_HOST") == "gnome-shell" else GtkMenus()
    sys.stdout.write("ready\n")
    sys.stdout.flush()
    for line in requests():
        words = line.split()
        out = menus.read() if words == ["read"] else menus.click(*words)
        sys.stdout.write("".join(json.dumps(row) + "\n" for row in out) + "\n")
        sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
