#!/usr/bin/python3
"""End to end: the real mapdesk on a copy of the sample map and the reference data server on its
database, under an X server of its own (xvfb-run). As a user would, through keys and clicks: the
layer list's properties command on the countries, the data server's location on the data-link
page, the first classification made one of value ranges over the countries' areas in the
column dialog, five classes of equal counts generated with a colour ramp (the question before
the old classes go, the generate dialog, the server's login), the sheet confirmed. The map is
then drawn from the picture the server builds for the area column. The map is zoomed in twice
before (Ctrl++), so that the small countries of the lowest class show. The screenshot after must
show five colours over many pixels of the map view that the map did not show before, each also
a new colour of the layer list's legend and a sample colour in the sheet's item list. Screenshots of the sheet with the new classes and of
the window before and after are kept in the work folder. Closing asks to save the changed map;
the answer is no, and the program must exit with 0.

usage: generated_classes_test.py PROGRAM SAMPLE_MAP WORK_FOLDER DATA_SERVER_PY DATASERVER_INI MDPACK
"""
import os
import shutil
import subprocess
import sys
import time
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdriver  # noqa: E402
from main_window_test import close_request, fail, start_program  # noqa: E402
from xdriver import expect_closed, expect_window  # noqa: E402

PLACEMENT = {"MainWindowLeft": 0, "MainWindowTop": 0, "MainWindowWidth": 1024, "MainWindowHeight": 768}
SHEET_TITLE = "Layer properties - Countries"
CLASS_COUNT = 5
# Many pixels: a class fill, not the rim of a text or a symbol.
FILL_PIXELS = 40
# What a zoom or new classes change of the map's picture at least; what the listed classes
# change of the sheet's.
MAP_CHANGED_PIXELS = 1000
LIST_CHANGED_PIXELS = 500

# Places in the layer property sheet, from its top-left corner.
DATA_LINK_TAB = (223, 24)
CLASSIFICATION_TAB = (131, 24)
SERVER_LOCATION_FIELD = (328, 446)
KIND_LIST = (305, 141)
COLUMN_BUTTON = (229, 169)
GENERATE_BUTTON = (366, 169)
OK_BUTTON = (318, 516)
ITEM_LIST_BOX = (22, 200, 352, 433)
# The first name in the layer list, from the main window's top-left corner, and the boxes
# (left, top, right, bottom) of the list and of the map view.
FIRST_LAYER_NAME = (60, 66)
LIST_BOX = (0, 60, 150, 712)
MAP_BOX = (158, 60, 1020, 712)


def start_server(server_py, root, config, mdpack):
    server = subprocess.Popen(["/usr/bin/python3", server_py, "--root", root, "--config", config, "--mdpack", mdpack],
                              stdout=subprocess.PIPE, text=True)
    for line in server.stdout:
        if line.startswith("http "):
            return server, "http://127.0.0.1:%s/data" % line.split()[1]
    server.kill()
    fail("the data server gave no port")


def colour_counts(png, box):
    """(r, g, b) -> pixel count inside the box of a PNG, through ImageMagick's raw output."""
    left, top, right, bottom = box
    crop = "%dx%d+%d+%d" % (right - left, bottom - top, left, top)
    data = subprocess.run(["convert", png, "-crop", crop, "+repage", "-depth", "8", "rgb:-"],
                          capture_output=True, check=True).stdout
    return Counter(data[i:i + 3] for i in range(0, len(data) - 2, 3))


def zoom_in_twice(d, window, opened, work):
    """Ctrl++ twice, each time until the map has changed and settled; the last map picture."""
    xdriver.focus(d, window)
    shown = opened
    for step in range(2):
        xdriver.press(d, "plus", ("Control_L",))
        shown = xdriver.changed_screenshot(window, os.path.join(work, "zoomed_%d.png" % step), shown,
                                           MAP_CHANGED_PIXELS, "zoom in")
    return shown


def open_countries_sheet(d, window):
    """Selects the last layer of the list (the countries, drawn first) and runs Properties from
    the list's context menu."""
    xdriver.wait_map_settled(window)
    xdriver.focus(d, window)
    xdriver.click_in(d, window, FIRST_LAYER_NAME)
    xdriver.press(d, "End")
    xdriver.menu(d, "Menu", what="the layer list's Menu key")
    xdriver.choose(d, "p")
    return expect_window(d, SHEET_TITLE)


def choose_area_column(d, sheet):
    xdriver.click_in(d, sheet, COLUMN_BUTTON)
    dialog = expect_window(d, "Data link")
    xdriver.press(d, "v", ("Alt_L",))
    xdriver.press(d, "a", ("Control_L",))
    xdriver.type_text(d, "area_km2\n")
    expect_closed(d, dialog, "column dialog")
    xdriver.focus(d, sheet)


def generate_classes(d, sheet, work):
    listed_before = xdriver.dialog_screenshot(sheet, os.path.join(work, "2_sheet_before_classes.png"))
    xdriver.click_in(d, sheet, GENERATE_BUTTON)
    question = expect_window(d, "MapDesk")
    xdriver.press(d, "Return")  # yes, the old classes go
    expect_closed(d, question, "question before the old classes go")
    dialog = expect_window(d, "Generate classes")
    xdriver.press(d, "m", ("Alt_L",))
    xdriver.press(d, "Down")  # equal counts
    xdriver.press(d, "n", ("Alt_L",))
    xdriver.press(d, "a", ("Control_L",))
    xdriver.type_text(d, str(CLASS_COUNT))
    xdriver.press(d, "l", ("Alt_L",))
    xdriver.type_text(d, "201")  # the last colour of the ramp, an orange
    xdriver.press(d, "Return")
    expect_closed(d, dialog, "generate dialog")
    login = expect_window(d, "User name and password")
    xdriver.press(d, "u", ("Alt_L",))
    xdriver.type_text(d, "demo")
    xdriver.press(d, "p", ("Alt_L",))
    xdriver.type_text(d, "demo\n")
    expect_closed(d, login, "login")
    # The statement runs and the classes are listed.
    shot = xdriver.screenshot_when(
        sheet, os.path.join(work, "2_sheet_with_classes.png"),
        lambda shot: xdriver.differing_pixels(listed_before, shot) >= LIST_CHANGED_PIXELS,
        "the generated classes were not listed", "", )
    print("screenshot " + shot)
    return shot


def close_without_saving(d, window, process, log):
    """The close request; the question whether to save the changed map is answered no. A close
    request that arrives while the map is drawn is dropped, so it is repeated."""
    deadline = time.monotonic() + xdriver.DEADLINE_SECONDS
    while time.monotonic() < deadline:
        close_request(d, window)
        question = xdriver.wait_window(d, "MapDesk", 5)
        if question is not None:
            xdriver.focus(d, question)
            xdriver.press(d, "n", ("Alt_L",))
            expect_closed(d, question, "question whether to save")
        try:
            code = process.wait(timeout=10)
            break
        except subprocess.TimeoutExpired:
            pass
    else:
        process.kill()
        fail("the program did not end")
    if code != 0:
        fail("the program exited with %d; see %s" % (code, log.name))


def main():
    program, sample, work, server_py, config, mdpack = sys.argv[1:7]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    data = os.path.join(work, "maps")
    os.makedirs(data)
    map_file = os.path.join(data, "sample.mdmap")
    shutil.copy(sample, map_file)
    server, location = start_server(server_py, data, config, mdpack)
    process = None
    try:
        process, log, d, window = start_program(program, map_file, work, PLACEMENT)
        opened = xdriver.drawn_map_screenshot(window, os.path.join(work, "opened.png"))
        zoomed = zoom_in_twice(d, window, opened, work)
        before = xdriver.window_screenshot(window, os.path.join(work, "1_before.png"))
        sheet = open_countries_sheet(d, window)

        xdriver.click_in(d, sheet, DATA_LINK_TAB)
        xdriver.click_in(d, sheet, SERVER_LOCATION_FIELD)
        xdriver.press(d, "a", ("Control_L",))
        xdriver.type_text(d, location)
        xdriver.click_in(d, sheet, CLASSIFICATION_TAB)
        xdriver.open_popup(d, lambda: xdriver.click_in(d, sheet, KIND_LIST), "the classification's kind list")
        xdriver.press(d, "Up")  # value ranges
        xdriver.choose(d, "Return")
        choose_area_column(d, sheet)
        sheet_shot = generate_classes(d, sheet, work)
        xdriver.click_in(d, sheet, OK_BUTTON)
        expect_closed(d, sheet, "sheet after its OK")

        xdriver.changed_screenshot(window, os.path.join(work, "3_after_map.png"), zoomed, MAP_CHANGED_PIXELS,
                                   "the generated classes")
        after = xdriver.window_screenshot(window, os.path.join(work, "3_after.png"))
        map_before, map_after = colour_counts(before, MAP_BOX), colour_counts(after, MAP_BOX)
        legend = set(colour_counts(after, LIST_BOX)) - set(colour_counts(before, LIST_BOX))
        new = [(c, n) for c, n in map_after.most_common() if n >= FILL_PIXELS and c not in map_before]
        print("new colours with at least %d pixels: %s" % (
            FILL_PIXELS, ", ".join("rgb%s %d%s" % (tuple(c), n, " (legend)" if c in legend else "") for c, n in new)))
        classes = [c for c, _ in new if c in legend]
        if len(classes) < CLASS_COUNT:
            fail("the map shows %d new colours of the legend, not the %d classes'" % (len(classes), CLASS_COUNT))
        # The sheet's item list drew each class with its sample.
        samples = colour_counts(sheet_shot, ITEM_LIST_BOX)
        missing = [tuple(c) for c in classes if c not in samples]
        if missing:
            fail("the sheet's item list shows no sample in %s" % missing)
        close_without_saving(d, window, process, log)
    finally:
        if process is not None and process.poll() is None:
            process.kill()
        server.terminate()
        server.wait(timeout=10)
    print("PASS")


if __name__ == "__main__":
    main()
