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
import subprocess
import sys
import time

from Xlib import X
from Xlib.ext import xtest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from main_window_test import close_and_expect_exit, fail, profile_path, read_profile, start_program  # noqa: E402
from map_window_test import differing_pixels, settled_screenshot  # noqa: E402
import xdriver  # noqa: E402

PLACEMENT = {"MainWindowLeft": 0, "MainWindowTop": 0, "MainWindowWidth": 800, "MainWindowHeight": 600}
# The bottom of the main window: the information bar (scale texts) and the status bar.
BARS_HEIGHT = 56


def bars_screenshot(window, path):
    g = window.get_geometry()
    crop = "%dx%d+0+%d" % (g.width, BARS_HEIGHT, g.height - BARS_HEIGHT)
    subprocess.run(["import", "-window", str(window.id), "-crop", crop, "+repage", path], check=True)
    return path


def whole_screenshot(window, path):
    subprocess.run(["import", "-window", str(window.id), path], check=True)
    return path


def focus(d, window):
    g = window.get_geometry()
    xtest.fake_input(d, X.MotionNotify, x=g.width // 2, y=g.height // 2)
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    d.sync()


def run_dialog(d, title, keys_in_dialog, work, shot_name):
    """Waits for the dialog of that title, takes its screenshot, types the keys in it and waits
    until it has closed."""
    dialog = xdriver.wait_window(d, title)
    if dialog is None:
        fail("no window titled %r appeared" % title)
    dialog.set_input_focus(X.RevertToParent, X.CurrentTime)
    d.sync()
    time.sleep(0.5)
    whole_screenshot(dialog, os.path.join(work, shot_name))
    keys_in_dialog()
    if not xdriver.wait_closed(d, dialog):
        fail("the %s dialog did not close" % title)


def main():
    program, location, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    process, log, d, window = start_program(program, location, work, PLACEMENT)
    try:
        deadline = time.time() + 60
        while "[" not in (window.get_wm_name() or "") and time.time() < deadline:
            time.sleep(0.2)
        focus(d, window)
        settled_screenshot(window, os.path.join(work, "1_imperial_map.png"))
        imperial = bars_screenshot(window, os.path.join(work, "1_imperial_bars.png"))

        xdriver.press(d, "t", ("Alt_L",))
        time.sleep(0.5)
        xdriver.press(d, "Up")
        xdriver.press(d, "Return")

        def metric_and_ok():
            xdriver.press(d, "Tab")
            xdriver.press(d, "Down")
            xdriver.press(d, "Return")

        run_dialog(d, "Options", metric_and_ok, work, "2_options.png")
        focus(d, window)
        settled_screenshot(window, os.path.join(work, "3_metric_map.png"))
        metric = bars_screenshot(window, os.path.join(work, "3_metric_bars.png"))
        changed = differing_pixels(imperial, metric)
        print("the units changed %d pixels of the bars" % changed)
        if changed < 50:
            fail("the information bar shows the same texts after the units changed (%d pixels)" % changed)

        before = os.path.join(work, "3_metric_map.png")
        xdriver.press(d, "v", ("Alt_L",))
        time.sleep(0.5)
        xdriver.press(d, "d")

        def width_and_ok():
            # From the unit's name to the value.
            xdriver.press(d, "Tab")
            xdriver.press(d, "a", ("Control_L",))
            xdriver.type_text(d, "5000")
            xdriver.press(d, "Return")

        run_dialog(d, "Value", width_and_ok, work, "4_width_dialog.png")
        focus(d, window)
        after = settled_screenshot(window, os.path.join(work, "5_width_5000.png"))
        bars_screenshot(window, os.path.join(work, "5_width_5000_bars.png"))
        moved = differing_pixels(before, after)
        print("the width of 5000 changed %d pixels of the map" % moved)
        if moved < 1000:
            fail("the width dialog did not change the map (%d pixels)" % moved)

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
