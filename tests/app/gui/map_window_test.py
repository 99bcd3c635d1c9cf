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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdriver  # noqa: E402
from main_window_test import (  # noqa: E402
    close_and_expect_exit, fail, start_program, unique_colours)
# The runs beside this one take the pictures' helpers from here.
from xdriver import differing_pixels, map_area, screenshot, settled_screenshot  # noqa: E402,F401

PLACEMENT = {"MainWindowLeft": 0, "MainWindowTop": 0, "MainWindowWidth": 800, "MainWindowHeight": 600}
# A zoom changes the view's picture in more pixels than this.
CHANGED_PIXELS = 1000


def type_control(d, keysym_name):
    """Ctrl and the key of the keysym (Shift too when the keysym needs it)."""
    xdriver.press(d, keysym_name, ("Control_L",))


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
        title = xdriver.wait_title(window, "[")
        print("main window title: %s" % title)
        if server is not None and "(" in title:
            fail("a downloaded map has no file of its own, yet the title names one: %r" % title)
        xdriver.focus(d, window)

        shots = {}
        shots["opened"] = xdriver.drawn_map_screenshot(window, os.path.join(work, "1_opened.png"))
        colours = unique_colours(shots["opened"])
        print("opened: %d colours" % colours)
        if colours < 8:
            fail("the map window shows no map once settled (%d colours)" % colours)
        for name, key in (("zoomed_in", "plus"), ("zoomed_out", "minus"), ("zoomed_out_again", "minus"),
                          ("whole_map", "0")):
            before = shots[list(shots)[-1]]
            type_control(d, key)
            shots[name] = xdriver.changed_screenshot(
                window, os.path.join(work, "%d_%s.png" % (len(shots) + 1, name)), before, CHANGED_PIXELS, name)
            print("%s: %d pixels changed" % (name, differing_pixels(before, shots[name])))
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
