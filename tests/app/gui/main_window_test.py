#!/usr/bin/python3
"""End to end: starts the real mapdesk on the X server of DISPLAY (run under xvfb-run) with a
placement in a private profile, waits for its main window, checks that the window sits where the
profile says, takes a screenshot (ImageMagick's import) and checks that it is not blank, closes
the window through its close request (WM_DELETE_WINDOW, as a window manager's close button
sends it), and checks that the program exits with 0 and writes its placement back.

usage: main_window_test.py PROGRAM LOCATION WORK_FOLDER
"""
import os
import shutil
import subprocess
import sys
import time

from Xlib import X, display, protocol

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdriver  # noqa: E402
from xdriver import fail, unique_colours  # noqa: E402,F401 (the runs beside this one take them from here)

CLOSE_SECONDS = xdriver.DEADLINE_SECONDS
PLACEMENT = {"MainWindowLeft": 40, "MainWindowTop": 30, "MainWindowWidth": 700, "MainWindowHeight": 520}


def private_environment(work):
    env = dict(os.environ)
    for name in ("config", "cache", "data", "runtime"):
        path = os.path.join(work, name)
        os.makedirs(path, mode=0o700, exist_ok=True)
    env.update({
        "XDG_CONFIG_HOME": os.path.join(work, "config"),
        "XDG_CACHE_HOME": os.path.join(work, "cache"),
        "XDG_DATA_HOME": os.path.join(work, "data"),
        "XDG_RUNTIME_DIR": os.path.join(work, "runtime"),
        "QT_QPA_PLATFORM": "xcb",
    })
    # libxkbcommon-x11 hands strndup a keymap name without its terminator, which the strict
    # string checks of a sanitizer build report at every start on X; the rest stays checked.
    if "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    return env


def write_profile(path, placement=PLACEMENT):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write("[Settings]\n")
        for key, value in placement.items():
            out.write("%s=%d\n" % (key, value))


def read_profile(path):
    values = {}
    section = ""
    with open(path) as lines:
        for line in lines:
            line = line.strip()
            if line.startswith("["):
                section = line.strip("[]")
            elif "=" in line and section == "Settings":
                key, value = line.split("=", 1)
                values[key] = value
    return values


def main_window(d, timeout=xdriver.DEADLINE_SECONDS):
    """The mapped top-level window whose title starts with MapDesk (a maximised map window adds
    its own title)."""
    return xdriver.wait_window(d, "MapDesk", timeout, exact=False)


def close_request(d, window):
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    d.flush()


def profile_path(work):
    return os.path.join(work, "config", "MapDesk", "MapDesk.conf")


def start_program(program, location, work, placement=PLACEMENT, again=False):
    """The program on the location with private folders under work and a profile holding the
    placement (again: the folders and profile a run before left): the process, its log, the
    display and the main window once it is mapped."""
    xdriver.failure_folder = work
    env = private_environment(work)
    if not again:
        write_profile(profile_path(work), placement)
    log = open(os.path.join(work, "mapdesk-again.log" if again else "mapdesk.log"), "w")
    process = subprocess.Popen([program, location], env=env, stdout=log, stderr=subprocess.STDOUT)
    d = display.Display()
    window = main_window(d)
    if window is None:
        process.kill()
        fail("no main window appeared")
    return process, log, d, window


def close_and_expect_exit(d, window, process, log):
    """Sends the close request and fails unless the program then ends with 0. A close request
    that arrives while a long operation runs (the map's first drawing, say) is dropped, so the
    request is repeated, as a user would click again."""
    deadline = time.monotonic() + CLOSE_SECONDS
    code = None
    while code is None and time.monotonic() < deadline:
        close_request(d, window)
        try:
            code = process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
    if code is None:
        process.kill()
        fail("the program did not end after %d s of close requests" % CLOSE_SECONDS)
    if code != 0:
        fail("the program exited with %d; see %s" % (code, log.name))


def main():
    program, location, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    profile = profile_path(work)
    process, log, d, window = start_program(program, location, work)
    try:
        shot = xdriver.settled_screenshot(window, os.path.join(work, "main_window.png"), "")
        print("screenshot " + shot)
        geometry = window.get_geometry()
        origin = window.translate_coords(d.screen().root, 0, 0)
        where = (-origin.x, -origin.y, geometry.width, geometry.height)
        expected = tuple(PLACEMENT[k] for k in ("MainWindowLeft", "MainWindowTop", "MainWindowWidth", "MainWindowHeight"))
        if where != expected:
            fail("the window is at %s, the profile says %s" % (where, expected))
        colours = unique_colours(shot)
        print("screenshot %s: %d colours" % (shot, colours))
        if colours < 16:
            fail("the screenshot looks blank (%d colours)" % colours)
        close_and_expect_exit(d, window, process, log)
    finally:
        if process.poll() is None:
            process.kill()
    stored = read_profile(profile)
    for key, value in PLACEMENT.items():
        if stored.get(key) != str(value):
            fail("the profile holds %s=%s after the close, expected %d" % (key, stored.get(key), value))
    if stored.get("MainWindowMaximized") != "0":
        fail("the maximised flag was not written as 0")
    print("PASS")


if __name__ == "__main__":
    main()
