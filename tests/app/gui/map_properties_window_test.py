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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdriver  # noqa: E402
from main_window_test import close_and_expect_exit, fail, start_program  # noqa: E402
from xdriver import differing_pixels, expect_closed, settled_screenshot, wait_title  # noqa: E402

PLACEMENT = {"MainWindowLeft": 0, "MainWindowTop": 0, "MainWindowWidth": 800, "MainWindowHeight": 600}
NEW_NAME = "Sinusoidal world"
PASSWORD = "Ab c9"
SYSTEM_KEY = "ESRI54008"
SYSTEM_GROUP = "World"
SYSTEM_TYPED = "World Si"  # what the list's keyboard search needs to reach "World Sinusoidal"
PROJ_SYSTEM = "+proj=sinu +lon_0=0 +x_0=0 +y_0=0 +datum=WGS84 +units=m"
# What the other coordinate system changes of the map's picture at least.
REDRAWN_PIXELS = 20000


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
    """Keyboard focus to the window, the pointer in its bottom left corner, where it points at
    no map object and no control."""
    x, y = xdriver.screen_point(d, window, (4, -4))
    xdriver.move_pointer(d, x, y)
    xdriver.focus(d, window)


def dialog(d, title):
    window = xdriver.expect_window(d, title)
    focus(d, window)
    return window


def other_window(d, known, what):
    """The first new top-level window that is not one of known (a dialog titled like the main
    window, say), with the focus."""
    window = xdriver.expect_new_window(d, known, what)
    focus(d, window)
    return window


def shot(window, path):
    return xdriver.dialog_screenshot(window, path)


def edit_properties(d, window, work):
    """Name, coordinate system and password set on the sheet's pages, confirmed with OK."""
    xdriver.menu(d, "v", ("Alt_L",))
    xdriver.choose(d, "m")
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
    xdriver.menu(d, "Down", ("Alt_L",), "the group list's Alt+Down")
    xdriver.type_at_once(d, SYSTEM_GROUP)
    xdriver.choose(d, "Return")
    # The system list keeps a keyboard search of its own, so its first letters start a new one
    # whatever was typed in the group list just before.
    xdriver.press(d, "c", ("Alt_L",))
    xdriver.type_at_once(d, SYSTEM_TYPED)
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
    focus(d, window)
    xdriver.menu(d, "f", ("Alt_L",))
    xdriver.choose(d, "a")
    files = other_window(d, {window.id}, "File > Save As")
    xdriver.press(d, "a", ("Control_L",))
    xdriver.type_path(d, files, path)
    expect_closed(d, files, "save dialog")


def answer_password(d, window, work):
    """A wrong password first: the program says so and Retry asks again; then the right one."""
    prompt = dialog(d, "Map Password")
    shot(prompt, os.path.join(work, "8_password_prompt.png"))
    xdriver.type_text(d, PASSWORD.upper() + "\n")
    expect_closed(d, prompt, "password prompt")
    message = other_window(d, {window.id}, "a wrong password")  # titled like the main window
    shot(message, os.path.join(work, "9_wrong_password.png"))
    xdriver.press(d, "Return")  # Retry
    expect_closed(d, message, "message")
    dialog(d, "Map Password")
    xdriver.type_text(d, PASSWORD + "\n")


def restore_map_window(d, window):
    """The maximised map window restored through the middle one of the three buttons at the
    right end of the menu bar and tiled (Window menu), so that it shows its own title bar."""
    xdriver.click_in(d, window, (-32, 9))
    xdriver.wait_for(lambda: "[" not in (window.get_wm_name() or ""), "the map window stayed maximised")
    focus(d, window)
    xdriver.menu(d, "w", ("Alt_L",))
    xdriver.choose(d, "t")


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
        before = xdriver.drawn_map_screenshot(window, os.path.join(work, "1_opened.png"))
        focus(d, window)

        edit_properties(d, window, work)
        wait_title(window, "[%s (" % NEW_NAME)
        focus(d, window)
        # The map is fetched and drawn anew only after a while; the old picture stays until then.
        changed = xdriver.changed_screenshot(window, os.path.join(work, "6_new_system.png"), before, REDRAWN_PIXELS,
                                             "the other coordinate system")
        moved = differing_pixels(before, changed)
        print("the new coordinate system changed %d pixels" % moved)
        if moved < REDRAWN_PIXELS:
            fail("the map was not drawn anew in the other coordinate system (%d pixels)" % moved)

        save_as(d, window, saved)
        wait_title(window, "[%s (%s)]" % (NEW_NAME, saved))
        xdriver.window_screenshot(window, os.path.join(work, "7_saved.png"))
        close_and_expect_exit(d, window, process, log)
        check_saved_file(bin_dir, saved)

        os.makedirs(os.path.join(work, "second"))
        process, log, d, window = start_program(program, saved, os.path.join(work, "second"), PLACEMENT)
        answer_password(d, window, work)
        wait_title(window, "[%s (%s)]" % (NEW_NAME, saved))
        focus(d, window)
        reopened = xdriver.screenshot_when(window, os.path.join(work, "10_reopened.png"),
                                           lambda shown: differing_pixels(changed, shown) * 20 <= moved,
                                           "the reopened map does not show the picture it was saved with")
        same, away = differing_pixels(changed, reopened), differing_pixels(before, reopened)
        print("reopened: %d pixels differ from the picture before the save, %d from the first" % (same, away))
        if same * 20 > moved or away * 2 < moved:
            fail("the reopened map does not show the picture it was saved with")
        restore_map_window(d, window)
        settled_screenshot(window, os.path.join(work, "11_tiled_map.png"))
        xdriver.window_screenshot(window, os.path.join(work, "12_reopened_window.png"))
        close_and_expect_exit(d, window, process, log)
    finally:
        if process is not None and process.poll() is None:
            process.kill()
        server.terminate()
        server.wait(timeout=10)
    print("PASS")


if __name__ == "__main__":
    main()
