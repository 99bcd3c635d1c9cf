#!/usr/bin/python3
"""End to end: the measure tool of the real mapdesk on the sample map, chosen from the Tools menu
by its keys (Alt+T, M) and dragged across the map with the mouse through XTEST, in metric units.
While the button is held the tip beside the pointer and the information bar show the length;
a longer drag shows another length; the tip goes with the release. The main window's title, as
the window system has it (_NET_WM_NAME), names the program once. Screenshots of the window
during each drag and of the tip are left in the work folder.

usage: measure_test.py PROGRAM MAP WORK_FOLDER
"""
import os
import shutil
import sys
import time

from Xlib import X
from Xlib.ext import xtest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from main_window_test import close_and_expect_exit, fail, start_program  # noqa: E402
import xdriver  # noqa: E402

PLACEMENT = {"MainWindowLeft": 0, "MainWindowTop": 0, "MainWindowWidth": 900, "MainWindowHeight": 650,
             "MetricUnits": 1}
# The bottom of the main window: the information bar and the status bar.
BARS_HEIGHT = 56
BARS_CHANGED_PIXELS = 30
TIP_PIXELS_DIFFERING = 20


def bars_crop(window):
    g = window.get_geometry()
    return "%dx%d+0+%d" % (g.width, BARS_HEIGHT, g.height - BARS_HEIGHT)


def net_wm_name(d, window):
    value = window.get_full_property(d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING"))
    return value.value.decode("utf-8") if value else ""


def press_and_move(d, start, end, steps=12):
    """The left button pressed at start and the pointer moved to end in steps, still held."""
    xtest.fake_input(d, X.MotionNotify, x=start[0], y=start[1])
    d.sync()
    time.sleep(xdriver.KEY_GAP_SECONDS)
    xtest.fake_input(d, X.ButtonPress, 1)
    d.sync()
    for i in range(1, steps + 1):
        xtest.fake_input(d, X.MotionNotify, x=start[0] + (end[0] - start[0]) * i // steps,
                         y=start[1] + (end[1] - start[1]) * i // steps)
        d.sync()
        time.sleep(xdriver.KEY_GAP_SECONDS)


def new_tip(d, known):
    """A shown window that bypasses the window manager and was not shown before: the tip."""
    def found():
        for window, _ in xdriver.top_windows(d):
            if window.id not in known and xdriver.bypasses_manager(window):
                return window
        return None
    return xdriver.poll(found)


def release(d):
    xtest.fake_input(d, X.ButtonRelease, 1)
    d.sync()


def measure(d, window, work, name, start, end, known):
    """A drag of the measure tool from start to end (window positions): the tip window that shows
    during it, with its screenshot, and the information bar's screenshot while the button is held."""
    xdriver.menu(d, "t", ("Alt_L",))
    xdriver.choose(d, "m")
    before = xdriver.viewable_ids(d)
    press_and_move(d, xdriver.screen_point(d, window, start), xdriver.screen_point(d, window, end))
    tip = new_tip(d, before | known)
    if tip is None:
        release(d)
        fail("no tip showed the length of the %s drag" % name)
    tip_shot = xdriver.dialog_screenshot(tip, os.path.join(work, "%s_tip.png" % name))
    window_shot = xdriver.window_screenshot(window, os.path.join(work, "%s_window.png" % name))
    bars = xdriver.settled_screenshot(window, os.path.join(work, "%s_bars.png" % name), bars_crop(window),
                                      xdriver.DIALOG_STABLE_SECONDS)
    release(d)
    xdriver.wait_for(lambda: not xdriver.is_viewable(tip), "the tip to go after the %s drag" % name)
    return tip_shot, window_shot, bars


def main():
    program, location, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    process, log, d, window = start_program(program, location, work, PLACEMENT)
    try:
        opened = xdriver.drawn_map_screenshot(window, os.path.join(work, "1_opened.png"))
        idle_bars = xdriver.settled_screenshot(window, os.path.join(work, "1_bars.png"), bars_crop(window))
        title = xdriver.wait_title(window, "(")
        shown = net_wm_name(d, window)
        print("main window title: %r, shown as %r" % (title, shown))
        if shown.count("MapDesk") != 1:
            fail("the title the window system shows names the program %d times: %r"
                 % (shown.count("MapDesk"), shown))
        xdriver.focus(d, window)
        known = xdriver.viewable_ids(d)

        g = window.get_geometry()
        middle = (g.width * 6 // 10, g.height // 2)
        short_tip, _, short_bars = measure(d, window, work, "2_short", middle, (middle[0] + 60, middle[1] + 20), known)
        if xdriver.differing_pixels(idle_bars, short_bars) < BARS_CHANGED_PIXELS:
            fail("the information bar did not show the length")
        long_tip, _, _ = measure(d, window, work, "3_long", (middle[0] - 150, middle[1] - 80),
                                 (middle[0] + 150, middle[1] + 90), known)
        if xdriver.differing_pixels(short_tip, long_tip) < TIP_PIXELS_DIFFERING:
            fail("a longer drag showed the same length")
        xdriver.focus(d, window)
        after = xdriver.settled_screenshot(window, os.path.join(work, "4_after.png"))
        print("after the drags the map differs in %d pixels from the first picture"
              % xdriver.differing_pixels(opened, after))
        if xdriver.differing_pixels(opened, after) > 0:
            fail("the measure tool left its line on the map")
        close_and_expect_exit(d, window, process, log)
    finally:
        if process.poll() is None:
            process.kill()
    print("PASS")


if __name__ == "__main__":
    main()
