#!/usr/bin/env python3
"""Ctrl-C in the terminal of scripts/demo, as a user stops it: the demo runs under a pseudo-terminal
of its own (its controlling terminal, the demo in the foreground), the app settles, and the
terminal's interrupt character is typed. The app must quit as at the menu's Quit, with status 0
and its last line "YorvClient ended (status 0)" (its virtual X server, buses and simulated Orbel
left running until it has ended), and the demo must end with the app's status.

    demo-interrupt.py <scripts/demo> <YorvClient>

Nothing is built: the demo runs the given program. Exits 77 (a skip for CTest) where Xvfb is missing.
"""
import os
import pty
import re
import select
import shutil
import signal
import sys
import termios
import time

demo, app = sys.argv[1], sys.argv[2]
if not shutil.which("Xvfb"):
    print("Xvfb is missing; skipping")
    sys.exit(77)

kept_log = os.path.join(os.environ.get("HOME", "/tmp"), "demo-YorvClientLogs.log")
pid, terminal = pty.fork()
if pid == 0:
    # As a terminal's shell starts it: Ctrl-C not ignored (this test may have been started with it
    # ignored, as a background command of a script is).
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    os.environ.pop("DISPLAY", None)
    os.environ.pop("WAYLAND_DISPLAY", None)
    os.environ["DEMO_KEPT_LOG"] = kept_log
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


def fail(why):
    sys.stdout.write(output.decode(errors="replace"))
    print(f"\ndemo-interrupt: FAIL: {why}")
    sys.exit(1)


if not read_until(lambda text: b"press Ctrl-C to stop it" in text, 240):
    os.kill(pid, 9)
    fail("the app did not settle")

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
    os.kill(pid, 9)
    fail("the demo did not end within 120 s of the Ctrl-C")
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
if problems:
    print("\ndemo-interrupt: FAIL: " + "; ".join(problems))
    sys.exit(1)
print("\ndemo-interrupt: the app quit on Ctrl-C with status 0, its last line \"YorvClient ended (status 0)\"")
