#!/usr/bin/python3
"""End to end: the real mapdesk on the sample map under an X server of its own (xvfb-run). A
right click on the map opens the view's context menu (a new window on the screen, photographed
with the screen); typing V and then O in it (the View popup, Zoom Out) must change the map; a
right click with Ctrl held must open no menu and bring the first picture back (the previous
view). Then the program is closed and must exit with 0.

usage: map_context_menu_test.py PROGRAM SAMPLE_MAP WORK_FOLDER
"""
import os
import shutil
import subprocess
import sys
import time

from Xlib import X
from Xlib.ext import xtest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from main_window_test import close_and_expect_exit, fail, start_program  # noqa: E402
from map_window_test import differing_pixels, settled_screenshot  # noqa: E402
import xdriver  # noqa: E402

PLACEMENT = {"MainWindowLeft": 0, "MainWindowTop": 0, "MainWindowWidth": 900, "MainWindowHeight": 650}


def viewable_ids(d):
    return {window.id for window, _ in xdriver.top_windows(d)}


def wait_new_window(d, known, timeout=10):
    """A viewable top-level window that was not there before, or None."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        new = viewable_ids(d) - known
        if new:
            return new
        time.sleep(0.1)
    return None


def right_click(d, x, y, control=False):
    ctrl = d.keysym_to_keycode(xdriver.XK.XK_Control_L)
    if control:
        xtest.fake_input(d, X.KeyPress, ctrl)
    xdriver.click(d, x, y, button=3)
    if control:
        xtest.fake_input(d, X.KeyRelease, ctrl)
    d.sync()


def main():
    program, location, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    process, log, d, window = start_program(program, location, work, PLACEMENT)
    try:
        deadline = time.time() + 60
        while "[" not in (window.get_wm_name() or "") and time.time() < deadline:
            time.sleep(0.2)
        first = settled_screenshot(window, os.path.join(work, "1_opened.png"))
        g = window.get_geometry()
        left, top = xdriver.screen_origin(d, window)
        # Right of the layer list, in the middle of the map view.
        x, y = left + g.width * 6 // 10, top + g.height // 2

        known = viewable_ids(d)
        right_click(d, x, y)
        if not wait_new_window(d, known):
            fail("a right click on the map opened no menu")
        time.sleep(0.5)
        menu_shot = os.path.join(work, "2_context_menu.png")
        subprocess.run(["import", "-window", "root", menu_shot], check=True)
        print("screenshot " + menu_shot)
        xdriver.press(d, "v")
        time.sleep(0.5)
        popup_shot = os.path.join(work, "3_view_popup.png")
        subprocess.run(["import", "-window", "root", popup_shot], check=True)
        print("screenshot " + popup_shot)
        xdriver.press(d, "o")
        zoomed = settled_screenshot(window, os.path.join(work, "4_zoomed_out.png"))
        changed = differing_pixels(first, zoomed)
        print("zoom out from the menu: %d pixels changed" % changed)
        if changed < 1000:
            fail("the menu's Zoom Out did not change the map (%d pixels)" % changed)

        known = viewable_ids(d)
        right_click(d, x, y, control=True)
        if wait_new_window(d, known, timeout=2):
            fail("a right click with Ctrl opened a menu")
        back = settled_screenshot(window, os.path.join(work, "5_back.png"))
        remaining = differing_pixels(first, back)
        print("after Ctrl + right click %d pixels differ from the first picture" % remaining)
        if remaining * 4 > changed:
            fail("a right click with Ctrl did not go back to the previous view")
        close_and_expect_exit(d, window, process, log)
    finally:
        if process.poll() is None:
            process.kill()
    print("PASS")


if __name__ == "__main__":
    main()
