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
from xdriver import click_in, differing_pixels, expect_closed, expect_window  # noqa: E402

# Sizes in metres: the picture's size below is typed in them.
PLACEMENT = {"MainWindowLeft": 0, "MainWindowTop": 0, "MainWindowWidth": 1000, "MainWindowHeight": 700,
             "MetricUnits": 1}
# The name of the layer list's first entry, in the main window; the others follow with Down.
FIRST_LAYER_ENTRY = (50, 66)
LAYER_ROWS = {"Oceans": 0, "Capitals": 1, "Cities": 2, "Borders": 3, "Countries": 4}
# Places inside the dialogs, from their top-left corner (negative: from the right or bottom).
SHEET_CLASSIFICATION_TAB = (131, 24)
SHEET_FIRST_CLASS = (128, 207)
SHEET_LABEL_STYLE_BUTTON = (-87, -66)
DIALOG_OK = (-138, -24)
DIALOG_CANCEL = (-52, -24)
PICTURE_SIZE_FIELD = (115, -53)
LABEL_FONT_BUTTON = (250, 160)
FONT_FAMILY_LIST = (181, 21)
PICTURE = "metafile/libreoffice_shapes.wmf"
PICTURE_BLUE = (0, 0, 255)  # the triangle of the picture
BLUE_PIXELS_AT_LEAST = 150
REOPENED_PIXELS = 200  # the map opened again may differ from the edited one in no more
LIST_IN_MAP_SCREENSHOT = 60  # the width of the layer list's end in the map area's crop
# A file unchanged for this long has been written.
WRITTEN_SECONDS = 1


def open_layer_sheet(d, main, layer):
    """The layer's property sheet through the layer list's context menu (Menu key, Properties),
    on its classification page, once the map drawn after the last edit has settled."""
    xdriver.wait_map_settled(main)
    xdriver.focus(d, main)
    click_in(d, main, FIRST_LAYER_ENTRY)  # the first layer, and the keyboard in the list
    for _ in range(LAYER_ROWS[layer]):
        xdriver.press(d, "Down")
    xdriver.menu(d, "Menu", what="the layer list's Menu key")
    xdriver.choose(d, "p")
    sheet = expect_window(d, "Layer properties - " + layer)
    click_in(d, sheet, SHEET_CLASSIFICATION_TAB)
    return sheet


def import_picture(d, picture_dialog, path, name):
    """Load, the file typed into the open dialog, the name typed into the name dialog."""
    xdriver.press(d, "d", ("Alt_L",))
    files = expect_window(d, "Open")
    xdriver.type_path(d, files, path)
    names = expect_window(d, "Name the picture")
    xdriver.press(d, "a", ("Control_L",))
    xdriver.type_text(d, name)
    # OK clicked: a Return could go to the completion list of the name field.
    click_in(d, names, DIALOG_OK)
    expect_closed(d, names, "name dialog")
    expect_closed(d, files, "open dialog")
    xdriver.focus(d, picture_dialog)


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


def edit_country_labels(d, main, work):
    sheet = open_layer_sheet(d, main, "Countries")
    click_in(d, sheet, SHEET_LABEL_STYLE_BUTTON)
    labels = expect_window(d, "Area labels")
    click_in(d, labels, LABEL_FONT_BUTTON)
    font = expect_window(d, "Font")
    # The family and the style are each looked up in their open drop-down list, where a letter
    # only moves the highlight, the word's keys sent at once. In a closed list every letter
    # chooses an entry and draws the sample anew, which on a loaded machine can take longer than
    # the interval after which the next letter starts another search (the style came out wrong).
    xdriver.open_popup(d, lambda: click_in(d, font, FONT_FAMILY_LIST), "a click on the font's list")
    xdriver.type_at_once(d, "DejaVu Serif")
    xdriver.choose(d, "Return")
    xdriver.press(d, "Tab")
    xdriver.menu(d, "Down", ("Alt_L",), "the style list's Alt+Down")
    xdriver.type_at_once(d, "Bold")
    xdriver.choose(d, "Return")
    xdriver.dialog_screenshot(font, os.path.join(work, "font_dialog.png"))
    xdriver.press(d, "Return")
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


def file_state(location):
    status = os.stat(location)
    return status.st_mtime_ns, status.st_size


def wait_written(location, before):
    """Once the file differs from its state before and has stayed the same a while."""
    xdriver.wait_for(lambda: file_state(location) != before, "the map was not saved")
    last = [file_state(location), time.monotonic()]

    def unchanged():
        now = file_state(location)
        if now != last[0]:
            last[:] = [now, time.monotonic()]
        return time.monotonic() - last[1] >= WRITTEN_SECONDS

    xdriver.wait_for(unchanged, "the saved map kept changing")


def save_map(d, main, location):
    """Ctrl+S; the map has no password, and the question whether to save it without one is
    answered with Yes. Waits until the file has been written."""
    before = file_state(location)
    xdriver.wait_idle(main)
    xdriver.focus(d, main)
    xdriver.press(d, "s", ("Control_L",))
    question = expect_window(d, "MapDesk")
    xdriver.press(d, "y", ("Alt_L",))
    expect_closed(d, question, "question before the save")
    wait_written(location, before)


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
        before = xdriver.drawn_map_screenshot(main_window, os.path.join(work, "map_before.png"))
        blue_before = colour_count(before, PICTURE_BLUE)
        edit_largest_cities(d, main_window, fixtures)
        edit_country_labels(d, main_window, work)
        after = xdriver.screenshot_when(
            main_window, os.path.join(work, "map_after.png"),
            lambda shot: colour_count(shot, PICTURE_BLUE) >= blue_before + BLUE_PIXELS_AT_LEAST,
            "the imported picture does not mark the largest cities")
        xdriver.window_screenshot(main_window, os.path.join(work, "edited_window.png"))
        print("picture blue: %d pixels before, %d after" % (blue_before, colour_count(after, PICTURE_BLUE)))
        save_map(d, main_window, location)
        close_and_expect_exit(d, main_window, process, log)
    finally:
        if process.poll() is None:
            process.kill()
    check_saved_map(mdpack, location, work)

    process, log, d, main_window = start_program(program, location, os.path.join(work, "again"), PLACEMENT)
    try:
        edited = beside_the_list(after)
        reopened = xdriver.screenshot_when(
            main_window, os.path.join(work, "map_reopened.png"),
            lambda shot: differing_pixels(edited, beside_the_list(shot)) <= REOPENED_PIXELS,
            "the saved map does not draw as it was edited when opened again")
        print("reopened: %d pixels differ from the edited map" % differing_pixels(edited, beside_the_list(reopened)))
        import_and_cancel(d, main_window, fixtures)
        close_request(d, main_window)
        question = xdriver.wait_window(d, "MapDesk")
        if question is None:
            fail("closing after a picture import asks nothing")
        xdriver.focus(d, question)
        xdriver.dialog_screenshot(question, os.path.join(work, "save_question.png"))
        xdriver.press(d, "n", ("Alt_L",))  # do not save
        code = process.wait(timeout=xdriver.DEADLINE_SECONDS)
        if code != 0:
            fail("the program exited with %d; see %s" % (code, log.name))
    finally:
        if process.poll() is None:
            process.kill()
    print("PASS")


if __name__ == "__main__":
    main()
