#!/usr/bin/env python3
"""Ctrl-C in the terminal of scripts/demo, as a user stops it: the demo runs under a pseudo-terminal
of its own (its controlling terminal, the demo in the foreground), the app settles, and the
terminal's interrupt character is typed. The app must quit as at the menu's Quit, with status 0
and its last line "YorvClient ended (status 0)" (its display, buses and simulated Orbel left
running until it has ended), and the demo must end with the app's status, keep the app's log, and
leave nothing of its own behind: no process it started (the simulated Orbel, the NetworkManager
mock and its bus, the session bus and keyring, its X server and desktop) and no folder.

    demo-interrupt.py <scripts/demo> <YorvClient> [--desktop]

Without --desktop the demo runs with no display and starts its own virtual X server; with it, the
demo runs on a display it is given, as on a desktop (an Xvfb of this test's own). The demo's
processes are known by the temporary folder (TMPDIR) it and they are given, a folder of this
test's own, which is also where the demo makes its folder. Nothing is built: the demo runs the
given program. Exits 77 (a skip for CTest) where Xvfb is missing.
"""
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time

demo, app = sys.argv[1], sys.argv[2]
on_a_desktop = "--desktop" in sys.argv[3:]
if not shutil.which("Xvfb"):
    print("Xvfb is missing; skipping")
    sys.exit(77)

scratch = tempfile.mkdtemp(prefix="demo-interrupt-")
demo_tmp = os.path.join(scratch, "tmp")  # the demo's TMPDIR: its folder and its processes' mark
os.mkdir(demo_tmp)
kept_log = os.path.join(scratch, "demo-YorvClientLogs.log")
mark = b"TMPDIR=" + demo_tmp.encode()

desktop = None
display = None
if on_a_desktop:
    # The desktop's display: a virtual X server of this test's own, which tells its number.
    read_end, write_end = os.pipe()
    desktop = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24",
                                "-nolisten", "tcp", "-noreset"], pass_fds=[write_end],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        display = ":" + numbers.readline().strip()

pid, terminal = pty.fork()
if pid == 0:
    # As a terminal's shell starts it: Ctrl-C not ignored (this test may have been started with it
    # ignored, as a background command of a script is).
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    os.environ.pop("WAYLAND_DISPLAY", None)
    if display:
        os.environ["DISPLAY"] = display
    else:
        os.environ.pop("DISPLAY", None)
    os.environ["DEMO_KEPT_LOG"] = kept_log
    os.environ["TMPDIR"] = demo_tmp
    os.execv(demo, [demo, "--app", app])

output = b""


def read_until(done, seconds):
    """Reads the terminal until done(output) or the demo's end; False after `seconds`."""
    global output
    end = time.monotonic() + seconds
    while not done(output):
        left = end - time.monotonic()
        if left <= 0:
            return False
        ready, _, _ = select.select([terminal], [], [], left)
        if ready:
            try:
                chunk = os.read(terminal, 65536)
            except OSError:  # the terminal's other side closed: the demo ended
                return done(output)
            if not chunk:
                return done(output)
            output += chunk
    return True


def demo_processes():
    """The processes that carry the demo's mark in their environment, with their command lines."""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == pid:
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if mark not in environ.read().split(b"\0"):
                    continue
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                found[int(entry)] = cmdline.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:  # gone meanwhile, or not ours to read
            continue
    return found


def wait_for(condition, seconds):
    end = time.monotonic() + seconds
    while not condition():
        if time.monotonic() >= end:
            return False
        time.sleep(0.1)
    return True


def finish(problems):
    """Ends what this test started and what the demo left, then gives the verdict."""
    left = demo_processes()
    for leftover in left:
        try:
            os.kill(leftover, signal.SIGKILL)
        except OSError:
            pass
    if desktop:
        desktop.terminate()
        desktop.wait()
    shutil.rmtree(scratch, ignore_errors=True)
    if problems:
        print("\ndemo-interrupt: FAIL: " + "; ".join(problems))
        sys.exit(1)
    where = f"on the display {display}" if display else "under its own X server"
    print(f"\ndemo-interrupt: the demo {where} quit on Ctrl-C with status 0, kept the app's log, "
          "and left no process or folder")
    sys.exit(0)


if not read_until(lambda text: b"press Ctrl-C to stop it" in text, 240):
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    sys.stdout.write(output.decode(errors="replace"))
    finish(["the app did not settle"])

# Typed as a user types it: the terminal's interrupt character, which its line discipline turns
# into SIGINT for the foreground process group.
os.write(terminal, termios.tcgetattr(terminal)[6][termios.VINTR])
# Its output as it comes, until it has ended (what it started may keep the terminal open), and
# then what is left of it.
status = None
deadline = time.monotonic() + 120
while status is None and time.monotonic() < deadline:
    read_until(lambda text: False, 0.2)
    ended, code = os.waitpid(pid, os.WNOHANG)
    if ended:
        status = code
if status is None:
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    sys.stdout.write(output.decode(errors="replace"))
    finish(["the demo did not end within 120 s of the Ctrl-C"])
read_until(lambda text: False, 0.5)
sys.stdout.write(output.decode(errors="replace"))

lines = output.decode(errors="replace").replace("\r\n", "\n").split("\n")
app_lines = [line for line in lines if line.strip() and not line.startswith("demo:")]
problems = []
if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
    problems.append(f"the demo ended with {status:#x}, not status 0")
if not app_lines or "YorvClient ended (status 0)" not in app_lines[-1]:
    problems.append(f"the app's last line is {app_lines[-1] if app_lines else None!r}")
if not any(re.search(r"SIGINT: the app quits", line) for line in app_lines):
    problems.append("the app did not say it quits on SIGINT")
if any("X11 connection" in line or "[ERROR]" in line for line in app_lines):
    problems.append("the app logged an error as it quit")
try:
    with open(kept_log, encoding="utf-8") as log:
        last = log.read().strip().split("\n")[-1]
    if "YorvClient ended (status 0)" not in last:
        problems.append(f"the log file's last line is {last!r}")
except OSError as error:
    problems.append(f"no log file kept: {error}")
# What the demo ended goes within moments.
if not wait_for(lambda: not demo_processes(), 20):
    problems.append("processes of the demo left running: " +
                    ", ".join(f"{leftover} ({command})" for leftover, command in demo_processes().items()))
if os.listdir(demo_tmp):
    problems.append("the demo left in its temporary folder: " + ", ".join(sorted(os.listdir(demo_tmp))))
finish(problems)
