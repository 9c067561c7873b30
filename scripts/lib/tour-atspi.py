#!/usr/bin/python3
# The tour's eyes and hands in the app, through the accessibility bus (AT-SPI): finds a window of
# the app by its title and a control in it by its accessible name, clicks the control where it is
# drawn (as a user does, with xdotool), after checking that the control is what is at that point,
# and reads a control's state. Each command exits 1 with a line saying what it did not find, and 3
# where the app did not answer (a call into it waits up to a minute, below).
#
#   tour-atspi.py click <pid> <window title> <name> [--lowest-within <name>]
#       clicks the control named <name> (a regular expression matching the whole name); with
#       --lowest-within, the lowest of those named so whose box lies whole inside the control
#       named there (the last row of a table that is shown whole)
#   tour-atspi.py state <pid> <window title> <name> <state>   exits 0 when the control has the
#       state (checked, selected, focused, ...), 1 when not
#   tour-atspi.py names <pid> <window title>   lists the shown controls: role, name, box
#   tour-atspi.py focused <pid> <window title>   the control that has the keyboard's focus: its
#       role, name and box (x y width height) on one line, tab-separated, and, where it is a list
#       or table that tells one of its rows as focused (the keyboard's current row), that row's
#       role and name; exits 1 when none has
#   tour-atspi.py listen <pid> <file>   writes what a screen reader is told by the app to <file>,
#       one line per event as it comes, until ended: "focus", "active-descendant" or "selected",
#       then the role and name of the object told (tab-separated), and after a focus the names of
#       the named groupings, panels and dialogs it lies in, outermost first (" / " between them: the
#       context a screen reader says as the focus enters them); "name" when the focused object's
#       name changed; "available" or "unavailable" when a control's availability changed;
#       "window" when a window of the app became the active one; "unread", the event's type and
#       why, where what an event tells could not be read from the app ("asked again" before each
#       further try, made for as long as the app runs where it did not answer); "stale name", the
#       kind, role and name, before a line whose name the accessibility library's cache held empty
#       and the app itself gave. It hears every change of state (an object shown, hidden, focused, ...), of a focused object's
#       name and of an active descendant, the events a screen reader speaks from: <file>.heard has
#       the time of the last one heard, and <file>.busy is there while one is being read (the app
#       is asked about it)
import os
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

SCREEN = Atspi.CoordType.SCREEN


def fail(message):
    answered_throughout()
    print(f"tour-atspi: {message}", file=sys.stderr)
    sys.exit(1)


# How long a call into the app waits for its answer (the library's own limit, 0.8 s, gives up on an
# app loaded by the sanitizers on two busy cores, and the listener would miss what it tells).
CALL_TIMEOUT_MS = 60000


class Unanswered(Exception):
    """The app did not answer a call into it within CALL_TIMEOUT_MS."""


# When this command started (monotonic).
STARTED = time.monotonic()


def answered_throughout():
    """Raises Unanswered where the command's calls took as long as one call may wait: outside an
    event's handling the library gives an unanswered call an empty answer (no name, no children),
    not an error, so what was read then need not be what the app shows."""
    if time.monotonic() - STARTED >= CALL_TIMEOUT_MS / 1000:
        raise Unanswered()


def unanswered(error):
    """Whether the GLib error of a call into the app says that the app did not answer it (in time, or
    since the library took it for hung), not that what was asked is gone."""
    return any(words in error.message for words in ("Did not receive a reply", "appears to be hung",
                                                     "Timeout was reached", "NoReply"))


def running(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False


def wait_for_answer():
    """Runs the main loop for a second, a turn every 50 ms: the library reads the app's answer to its
    ping there. (Not a blocking turn: while an event is being read, the library's queue of events
    keeps an idle source ready, and a blocking turn would spin on it.)"""
    context = GLib.MainContext.default()
    for _ in range(20):
        time.sleep(0.05)
        context.iteration(False)


def children(node):
    """The children of `node`; none where it is gone meanwhile."""
    try:
        count = node.get_child_count()
        if count < 0:
            raise Unanswered()  # no count: the object gone meanwhile, or the app did not answer
        return [c for c in (node.get_child_at_index(i) for i in range(count)) if c]
    except gi.repository.GLib.Error as error:
        if unanswered(error):
            raise
        return []


def showing(node):
    try:
        states = node.get_state_set()
        return states.contains(Atspi.StateType.SHOWING) and states.contains(Atspi.StateType.VISIBLE)
    except gi.repository.GLib.Error as error:
        if unanswered(error):
            raise
        return False


def box(node):
    r = Atspi.Component.get_extents(node, SCREEN)
    return r.x, r.y, r.width, r.height


def app_window(pid, title):
    """The app's shown window whose whole title matches `title`, waiting up to 10 s for it."""
    pattern = re.compile(title)
    for _ in range(100):
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            try:
                if app.get_process_id() != pid:
                    continue
            except gi.repository.GLib.Error:
                continue
            for window in children(app):
                if pattern.fullmatch(window.get_name() or "") and showing(window):
                    return window
        time.sleep(0.1)
    fail(f'no window of the app titled "{title}"')


def shown_controls(window):
    """Every shown control under `window`, depth first."""
    stack = [window]
    while stack:
        node = stack.pop()
        for child in reversed(children(node)):
            if showing(child):
                yield child
                stack.append(child)


def within(inner, outer):
    """Whether the box `inner` lies whole inside the box `outer` (x, y, width, height)."""
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


def control(window, name, lowest_within=None):
    found = find_control(window, name, lowest_within)
    if found is None:
        fail(f'no control named "{name}" shown in the window "{window.get_name()}"')
    return found


def find_control(window, name, lowest_within=None):
    pattern = re.compile(name)
    found = [c for c in shown_controls(window) if pattern.fullmatch(c.get_name() or "")]
    if lowest_within:
        containers = [c for c in shown_controls(window) if c.get_name() == lowest_within]
        if not containers:
            fail(f'no "{lowest_within}" in the window "{window.get_name()}"')
        found = [c for c in found if within(box(c), box(containers[0]))]
        found.sort(key=lambda c: box(c)[1])
        found = found[-1:]
    return found[0] if found else None


def centre_inside(node, window):
    x, y, w, h = box(node)
    wx, wy, ww, wh = box(window)
    return wx <= x + w // 2 < wx + ww and wy <= y + h // 2 < wy + wh


def scrolled_to(window, name, lowest_within=None):
    """The control, brought into the window by the mouse wheel over the window where it lies beyond
    the window's edge (a window smaller than its content scrolls it), as a user would: down, then up;
    over the window's scroll bar at its right edge, beside the lists that scroll by themselves, then
    over its middle."""
    wx, wy, ww, wh = box(window)
    for button in ("5", "4"):
        for x in (wx + ww - 4, wx + ww // 2):
            for _ in range(40):
                found = find_control(window, name, lowest_within)
                if found is not None and centre_inside(found, window):
                    return found
                subprocess.run(["xdotool", "mousemove", str(x), str(wy + wh // 2), "click", button], check=True)
                time.sleep(0.1)
    return control(window, name, lowest_within)


def inside(node, ancestor):
    while node is not None:
        if node == ancestor:
            return True
        node = node.get_parent()
    return False


def at_point(window, x, y):
    """The deepest control drawn at the screen point (x, y) in `window`."""
    node = window
    while True:
        deeper = Atspi.Component.get_accessible_at_point(node, x, y, SCREEN)
        if deeper is None or deeper == node:
            return node
        node = deeper


def click(pid, title, name, lowest_within=None):
    window = app_window(pid, title)
    target = scrolled_to(window, name, lowest_within)
    x, y, w, h = box(target)
    x, y = x + w // 2, y + h // 2
    hit = at_point(window, x, y)
    if not inside(hit, target):
        fail(f'a click at {x},{y} for "{target.get_name()}" would land on {hit.get_role_name()} "{hit.get_name()}"')
    answered_throughout()
    # Pointed at first, and held a moment: a Qt Quick button takes a press only where the pointer
    # has been seen.
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "sleep", "0.2", "mousedown", "1", "sleep", "0.1",
                    "mouseup", "1"], check=True)


ROWS = ("list item", "table row")
# What a screen reader says as the focus enters it, where it is named.
CONTEXTS = ("panel", "grouping", "dialog", "alert")


def words(node):
    return (node.get_name() or "").replace("\n", " ")


def context(node):
    """The names of the named groupings, panels and dialogs `node` lies in, outermost first."""
    names = []
    node = node.get_parent()
    while node is not None and node.get_role_name() not in ("frame", "window", "application"):
        if node.get_role_name() in CONTEXTS and words(node):
            names.insert(0, words(node))
        node = node.get_parent()
    return " / ".join(names)


def listen(pid, out):
    """Writes the events a screen reader speaks from, those of the app `pid`, to the file `out`."""
    heard, busy = out + ".heard", out + ".busy"
    # The object told focused last: a change of its name is told (known without asking the app,
    # which a busy app answers late).
    focused = [None]
    # Names that the library's cache held empty, read again from the app (a line each).
    stale = []

    def told(event):
        kind, node, more = None, event.source, ()
        if event.type == "object:state-changed:focused" and event.detail1 == 1:
            kind = "focus"
        elif event.type == "object:state-changed:selected" and event.detail1 == 1:
            kind = "selected"
        elif event.type == "window:activate":
            kind = "window"
        elif event.type == "object:active-descendant-changed":
            kind, node = "active-descendant", event.any_data
        elif event.type == "object:property-change:accessible-name" and focused[0] is not None:
            kind = "name"
        elif event.type == "object:state-changed:sensitive":
            kind = "available" if event.detail1 == 1 else "unavailable"
        if kind is None or node is None or event.source.get_process_id() != pid:
            return
        if kind == "name" and node != focused[0]:
            return
        name = words(node)
        if not name and kind in ("focus", "window"):
            # The accessibility library's cached name, taken as the object was made, can be older
            # than the object's own: asked of the app itself; the stale one is written down.
            node.clear_cache()
            name = words(node)
            if name:
                stale.append(f"stale name\t{kind}\t{node.get_role_name()}\t{name}")
        said = (kind, node.get_role_name(), name)
        if kind == "focus":
            focused[0] = node
            try:
                more = (context(node),)
            except gi.repository.GLib.Error:
                more = ("",)  # a grouping around it gone meanwhile: the focus is told still
        return "\t".join(said + more)

    def heard_one(event):
        open(busy, "w").close()
        try:
            # A loaded app may not answer for a while (building a window): asked again as long as it
            # runs. Once a call has gone unanswered, the library fails the next ones for that app at
            # once ("hung") until the app has answered a ping the library sent it; that answer is
            # read by the main loop, which is run meanwhile (events that come are queued, in order).
            while True:
                try:
                    line = told(event)
                    break
                except gi.repository.GLib.Error as error:
                    if not unanswered(error) or not running(pid):
                        raise
                    with open(out, "a", encoding="utf-8") as file:
                        print(f"asked again\t{event.type}\t{error.message}", file=file)
                    wait_for_answer()
            if line:
                with open(out, "a", encoding="utf-8") as file:
                    for note in stale:
                        print(note, file=file)
                    print(line, file=file)
        except gi.repository.GLib.Error as error:
            # The object gone meanwhile, or the app did not answer: said, for a test that misses it.
            with open(out, "a", encoding="utf-8") as file:
                print(f"unread\t{event.type}\t{error.message}", file=file)
        finally:
            stale.clear()
            open(heard, "a").close()
            os.utime(heard)
            os.remove(busy)

    listener = Atspi.EventListener.new(heard_one)
    # Qt sends every change of state once any is listened to.
    for kind in ("object:state-changed", "object:active-descendant-changed",
                 "object:property-change:accessible-name", "window:activate"):
        listener.register(kind)
    with open(out, "a", encoding="utf-8") as file:
        print("listening", file=file)
    Atspi.event_main()


def main():
    try:
        run(sys.argv[1:])
    except Unanswered:
        print("tour-atspi: the app did not answer (or what was asked went meanwhile)", file=sys.stderr)
        sys.exit(3)
    except gi.repository.GLib.Error as error:
        if not unanswered(error):
            raise
        print(f"tour-atspi: the app did not answer: {error.message}", file=sys.stderr)
        sys.exit(3)


def run(args):
    if len(args) < 3:
        fail("usage: click|state|names|focused|listen <pid> <window title or file> ...")
    Atspi.init()
    Atspi.set_timeout(CALL_TIMEOUT_MS, CALL_TIMEOUT_MS)
    command, pid, title = args[0], int(args[1]), args[2]
    if command == "listen":
        listen(pid, title)
        return
    if command == "click":
        lowest = args[args.index("--lowest-within") + 1] if "--lowest-within" in args else None
        click(pid, title, args[3], lowest)
    elif command == "state":
        target = control(app_window(pid, title), args[3])
        state = getattr(Atspi.StateType, args[4].upper())
        has = target.get_state_set().contains(state)
        answered_throughout()
        sys.exit(0 if has else 1)
    elif command == "focused":
        # The deepest of those that say so (a tab bar and its tab both do); a list's current row
        # says so too, told after the list.
        focused = [c for c in shown_controls(app_window(pid, title))
                   if c.get_state_set().contains(Atspi.StateType.FOCUSED)]
        rows = [c for c in focused if c.get_role_name() in ROWS]
        controls = [c for c in focused if c not in rows]
        if not controls:
            fail(f'nothing has the focus in the window "{title}"')
        deepest = next(c for c in reversed(controls) if not any(inside(o, c) and o != c for o in controls))
        row = (rows[0].get_role_name(), rows[0].get_name() or "") if rows else ()
        answered_throughout()
        print(deepest.get_role_name(), deepest.get_name() or "", *box(deepest), *row, sep="\t")
    elif command == "names":
        lines = [f"{c.get_role_name()} {c.get_name()!r} {box(c)}" for c in shown_controls(app_window(pid, title))]
        answered_throughout()
        print(*lines, sep="\n")
    else:
        fail(f"unknown command {command}")


main()
