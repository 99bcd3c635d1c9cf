#!/usr/bin/python3
"""End to end: starts the real mapdesk on the X server of DISPLAY (run under xvfb-run) with the
sample map on its command line, waits until the map window has drawn, and takes a screenshot
after each of zoom in (Ctrl++), zoom out (Ctrl+-) and whole map (Ctrl+0), typed through the
XTEST extension as a user would. Each command must change the picture of the map, zoom out after
zoom in must come back close to the first picture, and the map must show many colours. Then the
window is closed through its close request and the program must exit with 0. With a data
server given, the map is opened from the server's http location instead of the file.

usage: map_window_test.py PROGRAM MAP WORK_FOLDER [DATA_SERVER_PY]
"""
import os
import shutil
import subprocess
import sys
import time

from Xlib import X, XK
from Xlib.ext import xtest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from main_window_test import (  # noqa: E402
    close_and_expect_exit, fail, start_program, unique_colours)

PLACEMENT = {"MainWindowLeft": 0, "MainWindowTop": 0, "MainWindowWidth": 800, "MainWindowHeight": 600}
SETTLE_SECONDS = 90
STABLE_SECONDS = 3


def map_area(window):
    """The middle of the window, where the map view lies whatever the bars take."""
    g = window.get_geometry()
    return "%dx%d+%d+%d" % (g.width * 8 // 10, g.height * 5 // 10, g.width // 10, g.height * 2 // 10)


def screenshot(window, path):
    subprocess.run(["import", "-window", str(window.id), "-crop", map_area(window), "+repage", path], check=True)


def differing_pixels(a, b):
    """Pixels that differ by more than a small tolerance (ImageMagick's compare)."""
    out = subprocess.run(["compare", "-metric", "AE", "-fuzz", "4%", a, b, "null:"], capture_output=True, text=True)
    return int(float(out.stderr.split()[0]))


def settled_screenshot(window, path):
    """A screenshot once the picture has stayed the same for longer than a drawing pass goes
    without showing what it drew (2 s): the pass has ended."""
    deadline = time.time() + SETTLE_SECONDS
    previous = path + ".previous.png"
    screenshot(window, previous)
    unchanged_since = time.time()
    while time.time() < deadline:
        time.sleep(0.5)
        screenshot(window, path)
        if differing_pixels(previous, path) != 0:
            shutil.copy(path, previous)
            unchanged_since = time.time()
        elif time.time() - unchanged_since >= STABLE_SECONDS:
            os.remove(previous)
            return path
    fail("the picture in %s did not settle within %d s" % (path, SETTLE_SECONDS))


def type_control(d, keysym_name):
    """Ctrl and the key of the keysym, with Shift when the keysym needs it."""
    keysym = XK.string_to_keysym(keysym_name)
    code = d.keysym_to_keycode(keysym)
    if code == 0:
        fail("no key types %s" % keysym_name)
    shifted = d.keycode_to_keysym(code, 0) != keysym
    modifiers = [d.keysym_to_keycode(XK.XK_Control_L)]
    if shifted:
        modifiers.append(d.keysym_to_keycode(XK.XK_Shift_L))
    for m in modifiers:
        xtest.fake_input(d, X.KeyPress, m)
    xtest.fake_input(d, X.KeyPress, code)
    xtest.fake_input(d, X.KeyRelease, code)
    for m in reversed(modifiers):
        xtest.fake_input(d, X.KeyRelease, m)
    d.sync()


def start_server(server_py, map_file):
    """The reference data server on a free loopback port, serving the map's folder; the server
    and the map's http location."""
    server = subprocess.Popen(["/usr/bin/python3", server_py, "--root", os.path.dirname(map_file)],
                              stdout=subprocess.PIPE, text=True)
    for line in server.stdout:
        if line.startswith("sample map http://"):
            return server, line.split()[-1].replace("sample.mdmap", os.path.basename(map_file))
    server.kill()
    fail("the data server gave no location")


def main():
    program, location, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    server = None
    if len(sys.argv) > 4:
        server, location = start_server(sys.argv[4], location)
        print("map location: %s" % location)
    process, log, d, window = start_program(program, location, work, PLACEMENT)
    try:
        # A maximised map window adds its title to the main window's once the map is open.
        deadline = time.time() + 60
        title = window.get_wm_name()
        while "[" not in title and time.time() < deadline:
            time.sleep(0.2)
            title = window.get_wm_name()
        print("main window title: %s" % title)
        if "[" not in title:
            fail("the main window's title names no map window: %r" % title)
        if server is not None and "(" in title:
            fail("a downloaded map has no file of its own, yet the title names one: %r" % title)
        # Keys go to the window under the pointer when no window manager runs.
        g = window.get_geometry()
        xtest.fake_input(d, X.MotionNotify, x=g.width // 2, y=g.height // 2)
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        d.sync()

        shots = {}
        shots["opened"] = settled_screenshot(window, os.path.join(work, "1_opened.png"))
        colours = unique_colours(shots["opened"])
        print("opened: %d colours" % colours)
        if colours < 8:
            fail("the map window shows no map (%d colours)" % colours)
        for name, key in (("zoomed_in", "plus"), ("zoomed_out", "minus"), ("zoomed_out_again", "minus"),
                          ("whole_map", "0")):
            before = shots[list(shots)[-1]]
            type_control(d, key)
            shots[name] = settled_screenshot(window, os.path.join(work, "%d_%s.png" % (len(shots) + 1, name)))
            changed = differing_pixels(before, shots[name])
            print("%s: %d pixels changed" % (name, changed))
            if changed < 1000:
                fail("%s did not change the picture (%d pixels)" % (name, changed))
        back = differing_pixels(shots["opened"], shots["zoomed_out"])
        away = differing_pixels(shots["opened"], shots["zoomed_in"])
        print("zoom out after zoom in differs from the first picture in %d pixels, zoom in in %d" % (back, away))
        if back * 4 > away:
            fail("zoom out after zoom in did not come back to the first picture")

        close_and_expect_exit(d, window, process, log)
    finally:
        if process.poll() is None:
            process.kill()
        if server is not None:
            server.terminate()
            server.wait(timeout=10)
    print("PASS")


if __name__ == "__main__":
    main()
