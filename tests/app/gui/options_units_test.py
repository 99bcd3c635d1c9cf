#!/usr/bin/python3
"""End to end: the real mapdesk on the sample map with a private profile in imperial units. The
options are opened from the Tools menu by keys as a user would (Alt+T, Up to its last entry,
Return), the units are switched to metric in the dialog (Tab to the units list, Down, Return),
and the information bar must show other texts once the map is drawn again. Then the view's width
dialog (View > Set Width, Alt+V then D) takes a width of 5000 (kilometres) in its value field, which must change
the map. The
program must exit with 0 and its profile must hold the metric units.

usage: options_units_test.py PROGRAM MAP WORK_FOLDER
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from main_window_test import close_and_expect_exit, fail, profile_path, read_profile, start_program  # noqa: E402
import xdriver  # noqa: E402
from xdriver import differing_pixels  # noqa: E402

PLACEMENT = {"MainWindowLeft": 0, "MainWindowTop": 0, "MainWindowWidth": 800, "MainWindowHeight": 600}
# The bottom of the main window: the information bar (scale texts) and the status bar.
BARS_HEIGHT = 56
BARS_CHANGED_PIXELS = 50
MAP_CHANGED_PIXELS = 1000


def bars_crop(window):
    g = window.get_geometry()
    return "%dx%d+0+%d" % (g.width, BARS_HEIGHT, g.height - BARS_HEIGHT)


def run_dialog(d, title, keys_in_dialog, work, shot_name):
    """Waits for the dialog of that title, takes its screenshot, types the keys in it and waits
    until it has closed."""
    dialog = xdriver.expect_window(d, title)
    xdriver.dialog_screenshot(dialog, os.path.join(work, shot_name))
    keys_in_dialog()
    xdriver.expect_closed(d, dialog, "%s dialog" % title)


def main():
    program, location, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    process, log, d, window = start_program(program, location, work, PLACEMENT)
    try:
        xdriver.drawn_map_screenshot(window, os.path.join(work, "1_imperial_map.png"))
        imperial = xdriver.settled_screenshot(window, os.path.join(work, "1_imperial_bars.png"), bars_crop(window))
        xdriver.focus(d, window)

        xdriver.menu(d, "t", ("Alt_L",))
        xdriver.press(d, "Up")
        xdriver.choose(d, "Return")

        def metric_and_ok():
            xdriver.press(d, "Tab")
            xdriver.press(d, "Down")
            xdriver.press(d, "Return")

        run_dialog(d, "Options", metric_and_ok, work, "2_options.png")
        xdriver.focus(d, window)
        metric = xdriver.changed_screenshot(window, os.path.join(work, "3_metric_bars.png"), imperial,
                                            BARS_CHANGED_PIXELS, "the metric units", bars_crop(window))
        before = xdriver.settled_screenshot(window, os.path.join(work, "3_metric_map.png"))
        print("the units changed %d pixels of the bars" % differing_pixels(imperial, metric))

        xdriver.menu(d, "v", ("Alt_L",))
        xdriver.choose(d, "d")

        def width_and_ok():
            # From the unit's name to the value.
            xdriver.press(d, "Tab")
            xdriver.press(d, "a", ("Control_L",))
            xdriver.type_text(d, "5000")
            xdriver.press(d, "Return")

        run_dialog(d, "Value", width_and_ok, work, "4_width_dialog.png")
        xdriver.focus(d, window)
        after = xdriver.changed_screenshot(window, os.path.join(work, "5_width_5000.png"), before, MAP_CHANGED_PIXELS,
                                           "the width of 5000")
        xdriver.settled_screenshot(window, os.path.join(work, "5_width_5000_bars.png"), bars_crop(window))
        print("the width of 5000 changed %d pixels of the map" % differing_pixels(before, after))

        close_and_expect_exit(d, window, process, log)
    finally:
        if process.poll() is None:
            process.kill()
    units = read_profile(profile_path(work)).get("MetricUnits")
    print("profile: MetricUnits=%s" % units)
    if units != "1":
        fail("the profile does not hold the metric units: %r" % units)
    print("PASS")


if __name__ == "__main__":
    main()
