#!/usr/bin/python3
"""End to end: opens that fail. The real mapdesk shows the sample map (a copy of it); then, through
Open Location (Ctrl+L) as a user types it, a file that does not exist, the data server's error
document and a download stopped with Escape held down each show why and leave the map window
showing the map it showed. Then the map's file is damaged and the map reloaded (F5): the window
stays empty, and clicks, a double click and a drag in it change nothing and the program goes on
running; it closes with status 0. Every step leaves a screenshot in the work folder.

usage: open_failure_test.py PROGRAM MAP WORK_FOLDER DATA_SERVER_PY
"""
import os
import shutil
import subprocess
import sys
import time

from Xlib import X, XK
from Xlib.ext import xtest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdriver  # noqa: E402
from main_window_test import close_and_expect_exit, fail, start_program, unique_colours  # noqa: E402
from map_window_test import differing_pixels  # noqa: E402

PLACEMENT = {"MainWindowLeft": 0, "MainWindowTop": 0, "MainWindowWidth": 800, "MainWindowHeight": 600}
# A map picture kept after a failed open differs from the first one by the tip or the cursor at most.
KEPT_AT_MOST = 0.02
# Clicks this far apart are no double click (the toolkit's interval is 400 ms): a pause the
# clicks themselves need, not a wait for the program.
CLICKS_APART_SECONDS = 0.5
LIST_IN_SCREENSHOT = 80  # the layer list's end and the splitter in settled_screenshot's crop


def start_server(server_py, root):
    """The reference data server on a free loopback port serving the folder: the server and
    its http address."""
    server = subprocess.Popen(["/usr/bin/python3", server_py, "--root", root], stdout=subprocess.PIPE, text=True)
    for line in server.stdout:
        if line.startswith("http "):
            return server, "http://127.0.0.1:%s" % line.split()[1]
    server.kill()
    fail("the data server gave no port")


def background_share(png):
    """The share of the map view's part of a screenshot (right of the layer list's end) that has
    the colour of its top-left corner: 1 for an empty view."""
    crop = ["convert", png, "-crop", "+%d+0" % LIST_IN_SCREENSHOT, "+repage"]
    corner = subprocess.run(crop + ["-format", "%[pixel:p{0,0}]", "info:-"], capture_output=True, text=True,
                            check=True).stdout.strip()
    others = subprocess.run(crop + ["-fill", "black", "-opaque", corner, "-fill", "white", "+opaque", "black",
                                    "-format", "%[fx:mean]", "info:-"], capture_output=True, text=True,
                            check=True).stdout.strip()
    return 1 - float(others)


def full_screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=True)
    print("screenshot " + path)
    return path


def picture_pixels(window):
    g = window.get_geometry()
    return (g.width * 8 // 10) * (g.height * 5 // 10)


def focus_map(d, window):
    """The pointer over the map, the keyboard focus on the main window (no window manager runs),
    once the program is idle and takes keys again."""
    xdriver.wait_idle(window)
    g = window.get_geometry()
    xdriver.move_pointer(d, *xdriver.screen_point(d, window, (g.width // 2, g.height // 2)))
    xdriver.focus(d, window)


def open_location(d, window, location):
    focus_map(d, window)
    xdriver.press(d, "l", ("Control_L",))
    dialog = xdriver.expect_window(d, "Open Location")
    xdriver.press(d, "a", ("Control_L",))
    xdriver.type_text(d, location + "\n")
    xdriver.expect_closed(d, dialog, "Open Location dialog")


def answer_message(d, main, work, name):
    """The message the program shows (a new window, whatever its caption), once painted in a
    screenshot, then confirmed with Return."""
    box = xdriver.expect_new_window(d, {main.id}, "%s: no message said why" % name)
    xdriver.dialog_screenshot(box, xdriver.scratch_path("message.png"))
    full_screenshot(os.path.join(work, name + "_message.png"))
    xdriver.press(d, "Return")
    xdriver.expect_closed(d, box, "%s: message" % name)


def hold_escape_until_idle(d, window):
    """Escape held down until the program has stopped its work (the Stop button grey again)."""
    xdriver.focus(d, window)
    code = d.keysym_to_keycode(XK.XK_Escape)
    xtest.fake_input(d, X.KeyPress, code)
    d.sync()
    try:
        xdriver.wait_for(lambda: not xdriver.is_busy(window), "the download to stop while Escape was held")
    finally:
        xtest.fake_input(d, X.KeyRelease, code)
        d.sync()


def expect_map_kept(window, title, first, work, name):
    shot = xdriver.idle_map_screenshot(window, os.path.join(work, name + ".png"))
    changed = differing_pixels(first, shot)
    print("%s: %d pixels differ from the map first shown" % (name, changed))
    if changed > KEPT_AT_MOST * picture_pixels(window):
        fail("%s: the map window no longer shows its map (%d pixels changed)" % (name, changed))
    if window.get_wm_name() != title:
        fail("%s: the title became %r" % (name, window.get_wm_name()))


def use_the_mouse(d, window):
    """Clicks, a double click and a drag over the map area, as a user tries an empty window."""
    g = window.get_geometry()
    left, top = xdriver.screen_origin(d, window)
    x, y = left + g.width // 2, top + g.height // 2
    xdriver.click(d, x, y)
    time.sleep(CLICKS_APART_SECONDS)
    xdriver.click(d, x + 40, y + 20, double=True)
    time.sleep(CLICKS_APART_SECONDS)
    xdriver.drag(d, (x - 100, y - 60), (x + 80, y + 50))
    time.sleep(CLICKS_APART_SECONDS)
    xdriver.click(d, x - 30, y + 10)


def main():
    program, sample, work, server_py = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    maps = os.path.join(work, "maps")
    os.makedirs(maps)
    location = os.path.join(maps, "world.mdmap")
    shutil.copy(sample, location)
    server, base = start_server(server_py, maps)
    process, log, d, window = start_program(program, location, work, PLACEMENT)
    try:
        title = xdriver.wait_title(window, "[")
        print("main window title: %s" % title)
        first = xdriver.drawn_map_screenshot(window, os.path.join(work, "1_opened.png"))
        focus_map(d, window)
        if unique_colours(first) < 8:
            fail("the map window shows no map")

        for step, (name, what) in enumerate((
                ("missing_file", os.path.join(maps, "missing.mdmap")),
                ("error_document", base + "/k/errordoc-1007/world.mdmap"),
                ("not_found", base + "/k/status-404/world.mdmap"))):
            open_location(d, window, what)
            answer_message(d, window, work, "%d_%s" % (step + 2, name))
            expect_map_kept(window, title, first, work, "%d_%s_after" % (step + 2, name))

        open_location(d, window, base + "/k/slow-50/world.mdmap")
        xdriver.wait_for(lambda: xdriver.is_busy(window), "the slow download did not start")
        full_screenshot(os.path.join(work, "5_downloading.png"))
        hold_escape_until_idle(d, window)
        expect_map_kept(window, title, first, work, "5_stopped_after")
        if process.poll() is not None:
            fail("the program ended after the stopped download")

        with open(location, "wb") as damaged:
            damaged.write(b"no map at all")
        focus_map(d, window)
        xdriver.press(d, "F5")
        answer_message(d, window, work, "6_reload_damaged")
        empty = xdriver.idle_map_screenshot(window, os.path.join(work, "6_reload_damaged_after.png"))
        share = background_share(empty)
        print("after the failed reload: %.4f of the view in its background colour" % share)
        if share < 0.999:
            fail("the window whose reload failed still shows a map")
        use_the_mouse(d, window)
        clicked = xdriver.idle_map_screenshot(window, os.path.join(work, "7_empty_window_clicked.png"))
        if process.poll() is not None:
            fail("the program ended after clicks in the empty window; see %s" % log.name)
        if background_share(clicked) < 0.999:
            fail("clicks in the empty window drew something of the old map")
        close_and_expect_exit(d, window, process, log)
    finally:
        if process.poll() is None:
            process.kill()
        server.terminate()
        server.wait(timeout=10)
    print("PASS")


if __name__ == "__main__":
    main()
