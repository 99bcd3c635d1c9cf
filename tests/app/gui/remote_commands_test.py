#!/usr/bin/python3
"""End to end: the real mapdesk against the reference data server. A copy of the sample map
whose links and search services name the server is opened from the server's http location; the
user finds Paris through the search sheet (Ctrl+F) and the view zooms to it, stores the view as a
favourite (Ctrl+D, named in its dialog), drags a rectangle around Paris to select it and follows
the map's link of the selection (Ctrl+K). The link's reply goes to the desktop's opener, here a
fake xdg-open first on PATH that records its argument and a copy of the file it was given: the
page must name the selected city. After a restart on the whole map the favourite, chosen in the
Favourites menu, must show the same view again. Screenshots of each step are kept in WORK.

usage: remote_commands_test.py PROGRAM MAP WORK MAPSERVICES DATA_SERVER_PY DATASERVER_INI
"""
import html
import os
import re
import shutil
import stat
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdriver  # noqa: E402
from main_window_test import close_and_expect_exit, fail, start_program, unique_colours  # noqa: E402
from xdriver import differing_pixels, expect_closed, expect_window  # noqa: E402

PLACEMENT = {"MainWindowLeft": 0, "MainWindowTop": 0, "MainWindowWidth": 900, "MainWindowHeight": 700,
             "LayerListWidth": 150}
# What a zoom changes of the view's picture at least; what the selection's highlight changes.
ZOOM_PIXELS = 1000
SELECTION_PIXELS = 20
FAKE_OPENER = """#!/bin/sh
# Records what the program hands to the desktop and opens nothing.
n=$(ls "{work}"/handed-* 2>/dev/null | wc -l)
printf '%s\\n' "$@" >> "{work}/handed.txt"
file="$1"
case "$file" in file://*) file="${{file#file://}}" ;; esac
[ -f "$file" ] && cp "$file" "{work}/handed-$n.html"
exit 0
"""


def start_server(server_py, config, root):
    server = subprocess.Popen(["/usr/bin/python3", server_py, "--root", root, "--config", config],
                              stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    if not line.startswith("http "):
        server.kill()
        fail("the data server gave no port: %r" % line)
    return server, "http://127.0.0.1:%d" % int(line.split()[1])


def install_fake_opener(work):
    folder = os.path.join(work, "bin")
    os.makedirs(folder)
    path = os.path.join(folder, "xdg-open")
    with open(path, "w") as out:
        out.write(FAKE_OPENER.format(work=work))
    os.chmod(path, stat.S_IRWXU)
    os.environ["PATH"] = folder + os.pathsep + os.environ["PATH"]


def view_centre(d, window):
    """The middle of the map view: right of the layer list, between the bars."""
    g = window.get_geometry()
    x0, y0 = xdriver.screen_origin(d, window)
    left = PLACEMENT["LayerListWidth"] + 10
    return x0 + (left + g.width) // 2, y0 + g.height // 2 + 5


def parameters_of(page):
    rows = re.findall(r'<td class="name">([^<]*)</td><td class="value">([^<]*)</td>', page)
    return {html.unescape(name): html.unescape(value) for name, value in rows}


def main():
    program, sample, work, mapservices, server_py, config = sys.argv[1:7]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    served = os.path.join(work, "served")
    os.makedirs(served)
    install_fake_opener(work)
    server, base = start_server(server_py, config, served)
    try:
        subprocess.run([mapservices, sample, os.path.join(served, "remote.mdmap"), base], check=True)
        location = base + "/remote.mdmap"
        process, log, d, window = start_program(program, location, work, PLACEMENT)
        whole = xdriver.drawn_map_screenshot(window, os.path.join(work, "1-whole-map.png"))

        # Find Place: the service's combo box has the focus; the search text, then the extent.
        xdriver.focus(d, window)
        xdriver.press(d, "f", ("Control_L",))
        sheet = expect_window(d, "Find Place")
        xdriver.press(d, "Tab")
        xdriver.type_text(d, "Paris")
        xdriver.press(d, "Tab")
        xdriver.press(d, "a", ("Control_L",))
        xdriver.type_text(d, "500")
        xdriver.press(d, "Return")
        expect_closed(d, sheet, "search sheet")
        paris = xdriver.changed_screenshot(window, os.path.join(work, "2-paris.png"), whole, ZOOM_PIXELS,
                                           "the search")
        print("colours of the zoomed view: %d" % unique_colours(paris))

        # The visible area as a favourite. Without a window manager the focus went with the
        # closed sheet: the main window takes it back.
        xdriver.focus(d, window)
        xdriver.press(d, "d", ("Control_L",))
        favourite = expect_window(d, "Add Favourite")
        xdriver.press(d, "a", ("Control_L",))
        xdriver.type_text(d, "Paris view")
        xdriver.press(d, "Return")
        expect_closed(d, favourite, "favourite's name dialog")

        # Paris selected by a rectangle around it, then the map's link of the selection once the
        # view shows the selection (the command is enabled from then on).
        xdriver.focus(d, window)
        x, y = view_centre(d, window)
        xdriver.drag(d, (x - 30, y - 30), (x + 30, y + 30))
        xdriver.changed_screenshot(window, os.path.join(work, "3-selected.png"), paris, SELECTION_PIXELS,
                                   "the selection of Paris")
        xdriver.press(d, "k", ("Control_L",))
        expect_window(d, "Follow Link")
        xdriver.press(d, "Return")
        handed = os.path.join(work, "handed-0.html")
        xdriver.wait_for(lambda: os.path.exists(handed), "nothing was handed to the desktop")
        with open(os.path.join(work, "handed.txt")) as lines:
            print("handed to the desktop: %s" % lines.read().strip())
        with open(handed, encoding="utf-8") as page:
            text = page.read()
        sent = parameters_of(text)
        print("the link sent: %r" % sent)
        if "POST" not in text or sent.get("map") != "sample":
            fail("the link page shows no POST of the map's own parameter: %r" % sent)
        if "'Paris'" not in sent.get("city", "").split(","):
            fail("the link did not send the selected city: %r" % sent)
        close_and_expect_exit(d, window, process, log)

        # After a restart on the whole map, the favourite shows the stored view again.
        process, log, d, window = start_program(program, location, work, again=True)
        restarted = xdriver.drawn_map_screenshot(window, os.path.join(work, "4-restarted.png"))
        xdriver.focus(d, window)
        xdriver.menu(d, "a", ("Alt_L",))
        for _ in range(2):
            xdriver.press(d, "Down")
        xdriver.choose(d, "Return")
        again = xdriver.changed_screenshot(window, os.path.join(work, "5-favourite.png"), restarted, ZOOM_PIXELS,
                                           "the favourite")
        share = differing_pixels(paris, again)
        print("pixels differing from the stored view: %d" % share)
        g = window.get_geometry()
        if share > g.width * g.height // 50:
            fail("the favourite did not show the stored view (%d pixels differ)" % share)
        close_and_expect_exit(d, window, process, log)
    finally:
        server.terminate()
        server.wait(timeout=10)
    print("PASS")


if __name__ == "__main__":
    main()
