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
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from main_window_test import close_and_expect_exit, fail, start_program  # noqa: E402
import xdriver  # noqa: E402
from xdriver import differing_pixels  # noqa: E402

PLACEMENT = {"MainWindowLeft": 0, "MainWindowTop": 0, "MainWindowWidth": 900, "MainWindowHeight": 650}
CHANGED_PIXELS = 1000


def screen_shot(d, path):
    """The whole screen, menus included, once it has been painted."""
    return xdriver.dialog_screenshot(d.screen().root, path)


def main():
    program, location, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    process, log, d, window = start_program(program, location, work, PLACEMENT)
    try:
        first = xdriver.drawn_map_screenshot(window, os.path.join(work, "1_opened.png"))
        xdriver.focus(d, window)
        g = window.get_geometry()
        left, top = xdriver.screen_origin(d, window)
        # Right of the layer list, in the middle of the map view.
        x, y = left + g.width * 6 // 10, top + g.height // 2

        xdriver.open_popup(d, lambda: xdriver.click(d, x, y, button=3), "a right click on the map")
        screen_shot(d, os.path.join(work, "2_context_menu.png"))
        xdriver.menu(d, "v", what="V in the context menu")
        screen_shot(d, os.path.join(work, "3_view_popup.png"))
        xdriver.choose(d, "o")
        zoomed = xdriver.changed_screenshot(window, os.path.join(work, "4_zoomed_out.png"), first, CHANGED_PIXELS,
                                            "the menu's Zoom Out")
        changed = differing_pixels(first, zoomed)
        print("zoom out from the menu: %d pixels changed" % changed)

        # The picture goes back before anything else happens: a menu that the click opened
        # would be shown by then.
        xdriver.click(d, x, y, button=3, modifiers=("Control_L",))
        back = xdriver.changed_screenshot(window, os.path.join(work, "5_back.png"), zoomed, CHANGED_PIXELS,
                                          "a right click with Ctrl")
        if xdriver.popups(d):
            fail("a right click with Ctrl opened a menu")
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
