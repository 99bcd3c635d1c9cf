#!/usr/bin/python3
"""End to end: the map properties of the real mapdesk, typed and clicked through XTEST on an X
server of its own (run under xvfb-run). The data server draws layer pictures in whatever
coordinate system a map asks for; a copy of the sample map whose layers fetch from it is opened,
its Map Properties (View menu) give it a new name, another coordinate system chosen in the
picker and a password, and Save As writes it into the work folder. mapinfo reads the saved file
back, and PROJ's cs2cs says where its extent must be centred. The saved map is opened again,
the password prompt answered (wrongly first, then Retry), and it must show the same picture as
before the save and the new name in the title.

usage: map_properties_window_test.py PROGRAM DATA_DIR SOURCE_DIR DATA_SERVER_CONFIG WORK_FOLDER
"""
import os
import re
import shutil
import subprocess
import sys
import time

from Xlib import XK, X
from Xlib.ext import xtest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdriver  # noqa: E402
from main_window_test import close_and_expect_exit, fail, start_program  # noqa: E402
from map_window_test import differing_pixels, screenshot, settled_screenshot  # noqa: E402

PLACEMENT = {"MainWindowLeft": 0, "MainWindowTop": 0, "MainWindowWidth": 800, "MainWindowHeight": 600}
NEW_NAME = "Sinusoidal world"
PASSWORD = "Ab c9"
SYSTEM_KEY = "ESRI54008"
SYSTEM_GROUP = "World"
SYSTEM_TYPED = "World Si"  # what the list's keyboard search needs to reach "World Sinusoidal"
PROJ_SYSTEM = "+proj=sinu +lon_0=0 +x_0=0 +y_0=0 +datum=WGS84 +units=m"
DIALOG_SECONDS = 20
DRAWING_SECONDS = 120


def start_data_server(source_dir, bin_dir, data_dir, config):
    """The data server with the sample data sources, drawing layer pictures with mksample; the
    process and its attachment location."""
    server = subprocess.Popen(
        ["/usr/bin/python3", os.path.join(source_dir, "tools", "dataserver", "server.py"), "--config", config,
         "--mdpack", os.path.join(bin_dir, "mdpack"), "--mksample", os.path.join(bin_dir, "mksample"),
         "--sample-data", os.path.join(source_dir, "res", "sample"), "--dictionaries", data_dir],
        stdout=subprocess.PIPE, text=True)
    first = server.stdout.readline().split()
    if len(first) != 2 or first[0] != "http":
        server.kill()
        fail("the data server gave no port: %r" % first)
    return server, "http://127.0.0.1:%s/attachments" % first[1]


def focus(d, window):
    """Keyboard focus to the window (no window manager runs), the pointer in its bottom left
    corner, where it points at no map object and no control."""
    x, y = xdriver.screen_origin(d, window)
    g = window.get_geometry()
    xtest.fake_input(d, X.MotionNotify, x=x + 4, y=y + g.height - 4)
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    d.sync()
    time.sleep(0.3)


def dialog(d, title):
    window = xdriver.wait_window(d, title, DIALOG_SECONDS)
    if window is None:
        fail("no window titled %r appeared; windows: %r" % (title, [n for _, n in xdriver.top_windows(d)]))
    time.sleep(0.5)  # laid out and painted
    focus(d, window)
    return window


def other_window(d, known):
    """The first viewable top-level window that is not one of known."""
    deadline = time.time() + DIALOG_SECONDS
    while time.time() < deadline:
        for window, _ in xdriver.top_windows(d):
            if window.id not in known:
                time.sleep(0.5)
                focus(d, window)
                return window
        time.sleep(0.2)
    fail("no dialog appeared")


def type_at_once(d, text):
    """The keys of the text sent together, so that a keyboard search sees them as one word
    however busy the program is."""
    for char in text:
        keysym = xdriver.keysym_for(char)
        code = d.keysym_to_keycode(keysym)
        shifted = d.keycode_to_keysym(code, 0) != keysym
        shift = d.keysym_to_keycode(XK.XK_Shift_L)
        if shifted:
            xtest.fake_input(d, X.KeyPress, shift)
        xtest.fake_input(d, X.KeyPress, code)
        xtest.fake_input(d, X.KeyRelease, code)
        if shifted:
            xtest.fake_input(d, X.KeyRelease, shift)
    d.sync()


def expect_closed(d, window, what):
    if not xdriver.wait_closed(d, window, DIALOG_SECONDS):
        fail("the %s stayed open" % what)


def shot(window, path):
    subprocess.run(["import", "-window", str(window.id), path], check=True)
    print("screenshot " + path)
    return path


def settled_screenshot_once(window, path, drawn):
    """A settled screenshot taken once drawn(screenshot) holds: the map is fetched and drawn
    anew only after a while, and the old picture stays on the screen until then."""
    deadline = time.time() + DRAWING_SECONDS
    screenshot(window, path)
    while not drawn(path):
        if time.time() > deadline:
            fail("the map was not drawn as expected within %d s; see %s" % (DRAWING_SECONDS, path))
        time.sleep(0.5)
        screenshot(window, path)
    return settled_screenshot(window, path)


def wait_title(window, part):
    deadline = time.time() + 60
    title = window.get_wm_name() or ""
    while part not in title and time.time() < deadline:
        time.sleep(0.2)
        title = window.get_wm_name() or ""
    print("main window title: %s" % title)
    if part not in title:
        fail("the main window's title does not hold %r: %r" % (part, title))
    return title


def edit_properties(d, window, work):
    """Name, coordinate system and password set on the sheet's pages, confirmed with OK."""
    xdriver.press(d, "v", ("Alt_L",))
    time.sleep(0.3)
    xdriver.press(d, "m")
    sheet = dialog(d, "Map Properties")
    shot(sheet, os.path.join(work, "2_sheet.png"))
    xdriver.type_text(d, NEW_NAME)  # the name field opens focused with its text selected
    xdriver.press(d, "Tab", ("Control_L",))
    xdriver.press(d, "c", ("Alt_L",))
    picker = dialog(d, "Choose a Coordinate System")
    # The group is looked up in the open drop-down list, where a letter only moves the highlight:
    # choosing each group on the way would fill the system list anew and could take longer than
    # the pause after which the next letter starts another search.
    xdriver.press(d, "g", ("Alt_L",))
    xdriver.press(d, "Down", ("Alt_L",))
    time.sleep(0.5)
    type_at_once(d, SYSTEM_GROUP)
    xdriver.press(d, "Return")
    time.sleep(0.6)  # the next letters start a new keyboard search
    xdriver.press(d, "c", ("Alt_L",))
    type_at_once(d, SYSTEM_TYPED)
    time.sleep(0.3)
    shot(picker, os.path.join(work, "3_picker.png"))
    xdriver.press(d, "Return")
    expect_closed(d, picker, "picker")
    focus(d, sheet)
    shot(sheet, os.path.join(work, "4_coordinate_system_page.png"))
    for _ in range(4):  # Links, Search Services, Commands, Password
        xdriver.press(d, "Tab", ("Control_L",))
    xdriver.press(d, "p", ("Alt_L",))
    xdriver.type_text(d, PASSWORD)
    xdriver.press(d, "c", ("Alt_L",))
    xdriver.type_text(d, PASSWORD)
    shot(sheet, os.path.join(work, "5_password_page.png"))
    xdriver.press(d, "Return")
    expect_closed(d, sheet, "map properties sheet")


def save_as(d, window, path):
    xdriver.press(d, "f", ("Alt_L",))
    time.sleep(0.3)
    xdriver.press(d, "a")
    files = other_window(d, {window.id})
    xdriver.press(d, "a", ("Control_L",))
    xdriver.type_text(d, path + "\n")
    expect_closed(d, files, "save dialog")


def answer_password(d, window, work):
    """A wrong password first: the program says so and Retry asks again; then the right one."""
    prompt = dialog(d, "Map Password")
    shot(prompt, os.path.join(work, "8_password_prompt.png"))
    xdriver.type_text(d, PASSWORD.upper() + "\n")
    expect_closed(d, prompt, "password prompt")
    message = other_window(d, {window.id})  # titled like the main window
    shot(message, os.path.join(work, "9_wrong_password.png"))
    xdriver.press(d, "Return")  # Retry
    expect_closed(d, message, "message")
    dialog(d, "Map Password")
    xdriver.type_text(d, PASSWORD + "\n")


def restore_map_window(d, window):
    """The maximised map window restored through the middle one of the three buttons at the
    right end of the menu bar and tiled (Window menu), so that it shows its own title bar."""
    x, y = xdriver.screen_origin(d, window)
    xdriver.click(d, x + window.get_geometry().width - 32, y + 9)
    deadline = time.time() + DIALOG_SECONDS
    while "[" in (window.get_wm_name() or "") and time.time() < deadline:
        time.sleep(0.2)
    if "[" in (window.get_wm_name() or ""):
        fail("the map window stayed maximised")
    focus(d, window)
    xdriver.press(d, "w", ("Alt_L",))
    time.sleep(0.3)
    xdriver.press(d, "t")


def mapinfo(bin_dir, path, password=None):
    command = [os.path.join(bin_dir, "mapinfo")] + (["--password", password] if password else []) + [path]
    return subprocess.run(command, capture_output=True, text=True)


def numbers_after(label, text):
    found = re.search(r"^\s*" + label + r" (.*)$", text, re.M)
    if not found:
        fail("mapinfo shows no %s line:\n%s" % (label, text))
    return [float(v) for v in re.findall(r"-?[0-9.]+(?:e[-+]?[0-9]+)?", found.group(1))]


def check_saved_file(bin_dir, path):
    """The saved header as mapinfo reads it, its extent centred where cs2cs projects the centre."""
    locked = mapinfo(bin_dir, path)
    if locked.returncode == 0:
        fail("mapinfo read the saved map without its password")
    info = mapinfo(bin_dir, path, PASSWORD)
    if info.returncode != 0:
        fail("mapinfo cannot read the saved map: %s" % info.stderr)
    for line in ('title "%s"' % NEW_NAME, "coordinate system %s " % SYSTEM_KEY, "projection SINUSOIDAL",
                 "password set"):
        if line not in info.stdout:
            fail("the saved map lacks %r:\n%s" % (line, info.stdout))
    if PASSWORD in info.stdout:
        fail("mapinfo shows the password itself")
    if info.stdout.count("bytes stored") != 5:
        fail("the saved map does not hold the five layers' pictures:\n%s" % info.stdout)
    latitude, longitude = numbers_after("centre", info.stdout)[:2][::-1]
    extent = numbers_after("extent", info.stdout)
    projected = subprocess.run(["cs2cs", "-f", "%.3f", "+proj=longlat", "+datum=WGS84", "+to"] + PROJ_SYSTEM.split(),
                               input="%.9f %.9f\n" % (longitude, latitude), capture_output=True, text=True,
                               check=True).stdout.split()
    x, y = float(projected[0]), float(projected[1])
    centre = ((extent[0] + extent[2]) / 2, (extent[1] + extent[3]) / 2)
    print("saved extent centre %.3f %.3f, cs2cs %.3f %.3f" % (centre[0], centre[1], x, y))
    if abs(centre[0] - x) > 1 or abs(centre[1] - y) > 1:
        fail("the saved extent is not centred where PROJ puts the centre")


def main():
    program, data_dir, source_dir, config, work = sys.argv[1:6]
    bin_dir = os.path.dirname(os.path.abspath(program))
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    original, saved = os.path.join(work, "world.mdmap"), os.path.join(work, "saved.mdmap")
    server, attachments = start_data_server(source_dir, bin_dir, data_dir, config)
    process = None
    try:
        subprocess.run([os.path.join(bin_dir, "mksample"), "--server", attachments,
                        os.path.join(source_dir, "res", "sample"), original, data_dir], check=True)
        os.makedirs(os.path.join(work, "first"))
        process, log, d, window = start_program(program, original, os.path.join(work, "first"), PLACEMENT)
        wait_title(window, "[")
        focus(d, window)
        before = settled_screenshot(window, os.path.join(work, "1_opened.png"))

        edit_properties(d, window, work)
        wait_title(window, "[%s (" % NEW_NAME)
        focus(d, window)
        changed = settled_screenshot_once(window, os.path.join(work, "6_new_system.png"),
                                          lambda shown: differing_pixels(before, shown) >= 20000)
        moved = differing_pixels(before, changed)
        print("the new coordinate system changed %d pixels" % moved)
        if moved < 20000:
            fail("the map was not drawn anew in the other coordinate system (%d pixels)" % moved)

        save_as(d, window, saved)
        wait_title(window, "[%s (%s)]" % (NEW_NAME, saved))
        shot(window, os.path.join(work, "7_saved.png"))
        close_and_expect_exit(d, window, process, log)
        check_saved_file(bin_dir, saved)

        os.makedirs(os.path.join(work, "second"))
        process, log, d, window = start_program(program, saved, os.path.join(work, "second"), PLACEMENT)
        answer_password(d, window, work)
        wait_title(window, "[%s (%s)]" % (NEW_NAME, saved))
        focus(d, window)
        reopened = settled_screenshot_once(window, os.path.join(work, "10_reopened.png"),
                                           lambda shown: differing_pixels(changed, shown) * 20 <= moved)
        same, away = differing_pixels(changed, reopened), differing_pixels(before, reopened)
        print("reopened: %d pixels differ from the picture before the save, %d from the first" % (same, away))
        if same * 20 > moved or away * 2 < moved:
            fail("the reopened map does not show the picture it was saved with")
        restore_map_window(d, window)
        settled_screenshot(window, os.path.join(work, "11_tiled_map.png"))
        shot(window, os.path.join(work, "12_reopened_window.png"))
        close_and_expect_exit(d, window, process, log)
    finally:
        if process is not None and process.poll() is None:
            process.kill()
        server.terminate()
        server.wait(timeout=10)
    print("PASS")


if __name__ == "__main__":
    main()
