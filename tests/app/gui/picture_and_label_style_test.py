#!/usr/bin/python3
"""End to end: the real mapdesk on a copy of the sample map under an X server of its own
(xvfb-run), driven as a user would through XTEST keys and clicks. Through the layer list's
properties command the largest cities' class gets a picture imported from a Windows metafile
that LibreOffice wrote (tests/fixtures/metafile), named in the name dialog and drawn larger; the
countries' labels get another font (DejaVu Serif Bold) in the area label dialog and its font
choice. The map then shows the picture's pure blue where cities are, and the country labels.
The map is saved (Ctrl+S) and the program closed without a question; python3-olefile reads the
saved file (expanded by mdpack) and finds the picture in the cities' symbol library and the font
in the countries' label style, and the program opened on it again draws the same picture.
Last, a picture imported in a sheet that is then cancelled must still make the close ask
whether to save.

usage: picture_and_label_style_test.py PROGRAM MDPACK SAMPLE_MAP FIXTURES WORK_FOLDER
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdriver  # noqa: E402
from main_window_test import close_and_expect_exit, close_request, fail, start_program  # noqa: E402
from map_window_test import differing_pixels, settled_screenshot  # noqa: E402

# Sizes in metres: the picture's size below is typed in them.
PLACEMENT = {"MainWindowLeft": 0, "MainWindowTop": 0, "MainWindowWidth": 1000, "MainWindowHeight": 700,
             "MetricUnits": 1}
# The name of the layer list's first entry, in the main window; the others follow with Down.
FIRST_LAYER_ENTRY = (50, 66)
MAIN_STATUS_BAR = (100, -37)  # a click there makes the main window active again, nothing else
LAYER_ROWS = {"Oceans": 0, "Capitals": 1, "Cities": 2, "Borders": 3, "Countries": 4}
# Places inside the dialogs, from their top-left corner (negative: from the right or bottom).
SHEET_CLASSIFICATION_TAB = (131, 24)
SHEET_FIRST_CLASS = (128, 207)
SHEET_LABEL_STYLE_BUTTON = (-87, -66)
DIALOG_OK = (-138, -24)
DIALOG_CANCEL = (-52, -24)
DIALOG_QUIET_SPOT = (8, -10)  # a margin: a click there only makes the dialog the active window
PICTURE_SIZE_FIELD = (115, -53)
LABEL_FONT_BUTTON = (250, 160)
FONT_FAMILY_LIST = (181, 21)
PICTURE = "metafile/libreoffice_shapes.wmf"
PICTURE_BLUE = (0, 0, 255)  # the triangle of the picture
BLUE_PIXELS_AT_LEAST = 150
LIST_IN_MAP_SCREENSHOT = 60  # the width of the layer list's end in settled_screenshot's crop


def click_in(d, window, spot, button=1):
    """A click at a place of the window given from its top-left corner (negative coordinates
    count from the right or bottom edge)."""
    g = window.get_geometry()
    left, top = xdriver.screen_origin(d, window)
    x = spot[0] if spot[0] >= 0 else g.width + spot[0]
    y = spot[1] if spot[1] >= 0 else g.height + spot[1]
    xdriver.click(d, left + x, top + y, button)
    time.sleep(0.4)


def expect_window(d, title, exact=True):
    window = xdriver.wait_window(d, title, 30, exact)
    if window is None:
        fail("no window titled %r appeared; there are %s" % (title, [n for _, n in xdriver.top_windows(d)]))
    time.sleep(0.5)
    return window


def expect_closed(d, window, what):
    if not xdriver.wait_closed(d, window):
        fail("the %s stayed open" % what)
    time.sleep(0.5)


def open_layer_sheet(d, main, layer):
    """The layer's property sheet through the layer list's context menu (Menu key, Properties),
    on its classification page. Keys typed while the main window is still becoming active after
    a dialog may be lost on a busy machine; then the sheet of another layer opens, is cancelled
    and the keys are typed again, as a user would."""
    title = "Layer properties - " + layer
    for _ in range(3):
        click_in(d, main, FIRST_LAYER_ENTRY)
        time.sleep(1)
        for _ in range(LAYER_ROWS[layer]):
            xdriver.press(d, "Down")
            time.sleep(0.2)
        xdriver.press(d, "Menu")
        time.sleep(0.8)
        xdriver.press(d, "p")
        sheet = expect_window(d, "Layer properties - ", exact=False)
        if sheet.get_wm_name() == title:
            click_in(d, sheet, SHEET_CLASSIFICATION_TAB)
            return sheet
        click_in(d, sheet, DIALOG_CANCEL)
        expect_closed(d, sheet, "sheet of another layer")
    fail("the layer list opened no sheet titled %r" % title)


def import_picture(d, picture_dialog, path, name):
    """Load, the file typed into the open dialog, the name typed into the name dialog."""
    xdriver.press(d, "d", ("Alt_L",))
    files = expect_window(d, "Open")
    xdriver.type_text(d, path + "\n")
    names = expect_window(d, "Name the picture")
    xdriver.press(d, "a", ("Control_L",))
    xdriver.type_text(d, name)
    # OK clicked: a Return could go to the completion list of the name field.
    click_in(d, names, DIALOG_OK)
    expect_closed(d, names, "name dialog")
    if not xdriver.wait_closed(d, files, 5):
        fail("the open dialog stayed open")
    click_in(d, picture_dialog, DIALOG_QUIET_SPOT)


def edit_largest_cities(d, main, fixtures):
    sheet = open_layer_sheet(d, main, "Cities")
    click_in(d, sheet, SHEET_FIRST_CLASS)
    xdriver.press(d, "End")  # the classes are sorted: over 5 million comes last
    xdriver.press(d, "e", ("Alt_L",))
    style = expect_window(d, "Picture symbol style")
    import_picture(d, style, os.path.join(fixtures, PICTURE), "Shapes")
    click_in(d, style, PICTURE_SIZE_FIELD)
    xdriver.press(d, "a", ("Control_L",))
    xdriver.type_text(d, "0.012\n")
    expect_closed(d, style, "picture symbol style dialog")
    click_in(d, sheet, DIALOG_OK)
    expect_closed(d, sheet, "cities' property sheet")


def edit_country_labels(d, main):
    sheet = open_layer_sheet(d, main, "Countries")
    click_in(d, sheet, SHEET_LABEL_STYLE_BUTTON)
    labels = expect_window(d, "Area labels")
    click_in(d, labels, LABEL_FONT_BUTTON)
    font = expect_window(d, "Font")
    click_in(d, font, FONT_FAMILY_LIST)  # opens the list of families
    xdriver.type_text(d, "DejaVu Serif\n")
    xdriver.press(d, "Tab")
    xdriver.type_text(d, "Bold\n")
    expect_closed(d, font, "font dialog")
    click_in(d, labels, DIALOG_OK)
    expect_closed(d, labels, "area label dialog")
    click_in(d, sheet, DIALOG_OK)
    expect_closed(d, sheet, "countries' property sheet")


def import_and_cancel(d, main, fixtures):
    """A picture imported, then the picture dialog and the sheet cancelled: the picture stays in
    the layer's library, so the map has changed."""
    sheet = open_layer_sheet(d, main, "Cities")
    click_in(d, sheet, SHEET_FIRST_CLASS)
    xdriver.press(d, "e", ("Alt_L",))
    style = expect_window(d, "Picture symbol style")
    import_picture(d, style, os.path.join(fixtures, PICTURE), "Kept")
    click_in(d, style, DIALOG_CANCEL)
    expect_closed(d, style, "picture symbol style dialog")
    click_in(d, sheet, DIALOG_CANCEL)
    expect_closed(d, sheet, "cities' property sheet")


def save_map(d, main, location):
    """Ctrl+S; the map has no password, and the question whether to save it without one is
    answered with Yes. Waits until the file has been written."""
    written = os.stat(location).st_mtime_ns
    click_in(d, main, MAIN_STATUS_BAR)
    xdriver.press(d, "s", ("Control_L",))
    question = expect_window(d, "MapDesk")
    xdriver.press(d, "y", ("Alt_L",))
    expect_closed(d, question, "question before the save")
    deadline = time.time() + 60
    while os.stat(location).st_mtime_ns == written:
        if time.time() > deadline:
            fail("the map was not saved")
        time.sleep(0.5)
    time.sleep(1)


def colour_count(png, colour):
    """Pixels of exactly that colour (ImageMagick's histogram)."""
    out = subprocess.run(["convert", png, "-depth", "8", "-format", "%c", "histogram:info:-"],
                         capture_output=True, text=True, check=True).stdout
    wanted = "(%d,%d,%d)" % colour
    for line in out.splitlines():
        if wanted in line.replace(" ", ""):
            return int(line.split(":")[0])
    return 0


def beside_the_list(png):
    """The part of a map screenshot right of the layer list, whose selection differs."""
    cut = png.replace(".png", "_map.png")
    subprocess.run(["convert", png, "-crop", "+%d+0" % LIST_IN_MAP_SCREENSHOT, "+repage", cut], check=True)
    return cut


def full_screenshot(window, path):
    subprocess.run(["import", "-window", str(window.id), path], check=True)
    print("screenshot " + path)
    return path


def stored_streams(mdpack, location, work):
    """Each layer's name with the streams of its storage (path below the layer: bytes), read
    from the saved map by python3-olefile after mdpack has expanded it."""
    import olefile
    expanded = os.path.join(work, "saved.cfb")
    subprocess.run([mdpack, "x", location, expanded], check=True)
    ole = olefile.OleFileIO(expanded)
    layers = {}
    for path in ole.listdir():
        if path[0].startswith("MapLayer_"):
            layers.setdefault(path[0], {})["/".join(path[1:])] = ole.openstream("/".join(path)).read()
    ole.close()
    named = {}
    for streams in layers.values():
        settings = streams.get("LayerSettings", b"")
        for name in LAYER_ROWS:
            if name.encode() in settings:
                named[name] = streams
    return named


def check_saved_map(mdpack, location, work):
    layers = stored_streams(mdpack, location, work)
    full_name = PICTURE.split("/")[-1].encode() + b"\tShapes"
    cities = layers.get("Cities", {})
    pictures = [p for p, data in cities.items() if p.startswith("PictureSymbols/") and full_name in data]
    classes = [p for p, data in cities.items() if "StyleItemStream" in p and full_name in data]
    if not pictures or not classes:
        fail("the saved cities' layer lacks the picture (%s) or a class naming it (%s)" % (pictures, classes))
    # The face, then its weight: 700, bold, as two bytes, high byte first.
    labels = [p for p, data in layers.get("Countries", {}).items()
              if "LabelStyle" in p and b"\x0cDejaVu Serif\x02\xbc" in data]
    if not labels:
        fail("no label style of the saved countries' layer is in DejaVu Serif Bold")
    print("saved: picture in %s, used by %s; DejaVu Serif Bold in %s" % (pictures, classes, labels))


def main():
    program, mdpack, sample, fixtures, work = sys.argv[1:6]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    location = os.path.join(work, "edited.mdmap")
    shutil.copy(sample, location)

    process, log, d, main_window = start_program(program, location, os.path.join(work, "first"), PLACEMENT)
    try:
        before = settled_screenshot(main_window, os.path.join(work, "map_before.png"))
        blue_before = colour_count(before, PICTURE_BLUE)
        edit_largest_cities(d, main_window, fixtures)
        edit_country_labels(d, main_window)
        after = settled_screenshot(main_window, os.path.join(work, "map_after.png"))
        full_screenshot(main_window, os.path.join(work, "edited_window.png"))
        blue_after = colour_count(after, PICTURE_BLUE)
        print("picture blue: %d pixels before, %d after" % (blue_before, blue_after))
        if blue_after < blue_before + BLUE_PIXELS_AT_LEAST:
            fail("the imported picture does not mark the largest cities (%d blue pixels)" % blue_after)
        save_map(d, main_window, location)
        close_and_expect_exit(d, main_window, process, log)
    finally:
        if process.poll() is None:
            process.kill()
    check_saved_map(mdpack, location, work)

    process, log, d, main_window = start_program(program, location, os.path.join(work, "again"), PLACEMENT)
    try:
        reopened = settled_screenshot(main_window, os.path.join(work, "map_reopened.png"))
        differing = differing_pixels(beside_the_list(after), beside_the_list(reopened))
        print("reopened: %d pixels differ from the edited map" % differing)
        if differing > 200:
            fail("the saved map draws differently when opened again (%d pixels)" % differing)
        import_and_cancel(d, main_window, fixtures)
        click_in(d, main_window, MAIN_STATUS_BAR)
        close_request(d, main_window)
        question = xdriver.wait_window(d, "MapDesk", 30)
        if question is None:
            fail("closing after a picture import asks nothing")
        full_screenshot(question, os.path.join(work, "save_question.png"))
        xdriver.press(d, "n", ("Alt_L",))  # do not save
        code = process.wait(timeout=60)
        if code != 0:
            fail("the program exited with %d; see %s" % (code, log.name))
    finally:
        if process.poll() is None:
            process.kill()
    print("PASS")


if __name__ == "__main__":
    main()
