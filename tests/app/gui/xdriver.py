"""Drives the real program on an X server as a user would: keys typed and buttons clicked through
the XTEST extension, windows found by their titles. Every step that depends on the program waits
for a state of the screen (a window mapped or gone, the keyboard focus in a window, a menu shown,
a title changed, a picture that stopped changing) with a generous deadline, never for a fixed
time: a sanitizer build on a loaded machine takes seconds for what takes milliseconds alone.
Used by the end-to-end runs beside it."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK
from Xlib.ext import xtest

# How long any one state may take to come; only a fault takes longer.
DEADLINE_SECONDS = 120
POLL_SECONDS = 0.1
# Between two keys, so that each has a time stamp of its own (the program takes a release and a
# press of one time stamp for the key's auto-repeat).
KEY_GAP_SECONDS = 0.02
# A drawing pass shows what it drew every 2 s: a map picture unchanged for longer has settled.
MAP_STABLE_SECONDS = 3
# The tool bar below the menu bar of the main window: its Stop button is red while the program
# is busy (drawing, fetching, saving), when it refuses commands and drops clicks, and grey once it
# is idle again.
TOOL_BAR_TOP = 24
TOOL_BAR_HEIGHT = 30
STOP_RED_PIXELS = 40
IDLE_SECONDS = 1
# A dialog's picture unchanged for this long has been painted; but for a blinking text cursor,
# which changes fewer pixels than this.
DIALOG_STABLE_SECONDS = 0.6
CURSOR_PIXELS = 100


# Where a failing run leaves a picture of the screen (set by the run).
failure_folder = None


def fail(message):
    print("FAIL: " + message)
    if failure_folder and os.environ.get("DISPLAY"):
        shot = os.path.join(failure_folder, "failure_screen.png")
        if subprocess.run(["import", "-window", "root", shot], capture_output=True).returncode == 0:
            print("the screen at the failure: " + shot)
    sys.exit(1)


def poll(condition, timeout=DEADLINE_SECONDS):
    """The first true value of condition() before the deadline, or None."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            return None
        time.sleep(POLL_SECONDS)


def wait_for(condition, what, timeout=DEADLINE_SECONDS):
    """The first true value of condition(); fails saying what did not happen in time."""
    value = poll(condition, timeout)
    if not value:
        fail("%s (waited %d s)" % (what, timeout))
    return value


# ---------------------------------------------------------------------------------------------
# Keys and the mouse


def keysym_for(char):
    """The keysym that types one character (Latin-1 letters, digits and punctuation)."""
    if char == "\n":
        return XK.XK_Return
    if char == "\t":
        return XK.XK_Tab
    return XK.string_to_keysym(char) or ord(char)


def _key_code(d, keysym):
    code = d.keysym_to_keycode(keysym)
    if code == 0:
        raise RuntimeError("no key types keysym 0x%x" % keysym)
    return code


def _tap(d, keysym, modifiers=()):
    code = _key_code(d, keysym)
    held = [_key_code(d, XK.string_to_keysym(m)) for m in modifiers]
    if d.keycode_to_keysym(code, 0) != keysym and "Shift_L" not in modifiers:
        held.append(_key_code(d, XK.XK_Shift_L))
    for m in held:
        xtest.fake_input(d, X.KeyPress, m)
    xtest.fake_input(d, X.KeyPress, code)
    xtest.fake_input(d, X.KeyRelease, code)
    for m in reversed(held):
        xtest.fake_input(d, X.KeyRelease, m)
    d.sync()
    time.sleep(KEY_GAP_SECONDS)


def press(d, key, modifiers=()):
    """One key by its keysym name ("Return", "Tab", "F8", "a") with modifiers held by their
    keysym names ("Control_L", "Alt_L", "Shift_L")."""
    _tap(d, XK.string_to_keysym(key), modifiers)


def type_text(d, text):
    for char in text:
        _tap(d, keysym_for(char))


def type_at_once(d, text):
    """The keys of the text sent together, so that a list's keyboard search sees them as one word
    however busy the program is."""
    shift = _key_code(d, XK.XK_Shift_L)
    for char in text:
        keysym = keysym_for(char)
        code = _key_code(d, keysym)
        shifted = d.keycode_to_keysym(code, 0) != keysym
        if shifted:
            xtest.fake_input(d, X.KeyPress, shift)
        xtest.fake_input(d, X.KeyPress, code)
        xtest.fake_input(d, X.KeyRelease, code)
        if shifted:
            xtest.fake_input(d, X.KeyRelease, shift)
    d.sync()


def move_pointer(d, x, y):
    xtest.fake_input(d, X.MotionNotify, x=x, y=y)
    d.sync()


def click(d, x, y, button=1, double=False, modifiers=()):
    """A click (or double click) at screen position (x, y), with modifiers held by their keysym
    names."""
    held = [_key_code(d, XK.string_to_keysym(m)) for m in modifiers]
    move_pointer(d, x, y)
    for m in held:
        xtest.fake_input(d, X.KeyPress, m)
    for _ in range(2 if double else 1):
        xtest.fake_input(d, X.ButtonPress, button)
        xtest.fake_input(d, X.ButtonRelease, button)
        d.sync()
    for m in reversed(held):
        xtest.fake_input(d, X.KeyRelease, m)
    d.sync()


def drag(d, start, end, button=1, steps=10):
    """Presses the button at start, moves to end in steps and releases it there."""
    xtest.fake_input(d, X.MotionNotify, x=start[0], y=start[1])
    xtest.fake_input(d, X.ButtonPress, button)
    d.sync()
    for i in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * i // steps
        y = start[1] + (end[1] - start[1]) * i // steps
        xtest.fake_input(d, X.MotionNotify, x=x, y=y)
        d.sync()
        time.sleep(KEY_GAP_SECONDS)
    xtest.fake_input(d, X.ButtonRelease, button)
    d.sync()


def screen_origin(d, window):
    """The window's top-left corner on the screen."""
    origin = window.translate_coords(d.screen().root, 0, 0)
    return -origin.x, -origin.y


def screen_point(d, window, spot):
    """The screen position of a place of the window given from its top-left corner (negative
    coordinates count from the right or bottom edge)."""
    g = window.get_geometry()
    left, top = screen_origin(d, window)
    x = spot[0] if spot[0] >= 0 else g.width + spot[0]
    y = spot[1] if spot[1] >= 0 else g.height + spot[1]
    return left + x, top + y


def click_in(d, window, spot, button=1, double=False):
    """A click at a place of the window (see screen_point)."""
    click(d, *screen_point(d, window, spot), button=button, double=double)


# ---------------------------------------------------------------------------------------------
# Windows and the keyboard focus


def top_windows(d):
    """The viewable top-level windows with their titles."""
    found = []
    for window in d.screen().root.query_tree().children:
        try:
            if window.get_attributes().map_state == X.IsViewable:
                found.append((window, window.get_wm_name() or ""))
        except Exception:
            pass
    return found


def window_titles(d):
    return [name for _, name in top_windows(d)]


def viewable_ids(d):
    return {window.id for window, _ in top_windows(d)}


def find_window(d, title, exact=True):
    """The viewable top-level window titled title (or whose title starts with it), or None."""
    for window, name in top_windows(d):
        if name == title or (not exact and name.startswith(title)):
            return window
    return None


def wait_window(d, title, timeout=DEADLINE_SECONDS, exact=True):
    """The viewable top-level window titled title (or whose title starts with it), or None."""
    return poll(lambda: find_window(d, title, exact), timeout)


def is_viewable(window):
    try:
        return window.get_attributes().map_state == X.IsViewable
    except Exception:
        return False


def wait_closed(d, window, timeout=DEADLINE_SECONDS):
    """True once the window is no longer viewable."""
    return poll(lambda: not is_viewable(window), timeout) is not None


def expect_closed(d, window, what, timeout=DEADLINE_SECONDS):
    if not wait_closed(d, window, timeout):
        fail("the %s stayed open" % what)


def has_focus(d, window):
    focus = d.get_input_focus().focus
    return getattr(focus, "id", focus) == window.id


def focus(d, window):
    """Gives the window the keyboard focus (no window manager runs to give it) and waits until
    the server has it there; the keys typed next go to the window's focused control."""
    wait_for(lambda: is_viewable(window), "the window %r to be shown" % (window.get_wm_name() or ""))
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    d.sync()
    wait_for(lambda: has_focus(d, window), "the keyboard focus in %r" % (window.get_wm_name() or ""))


def expect_window(d, title, exact=True, timeout=DEADLINE_SECONDS):
    """The window of that title once it is shown, with the keyboard focus."""
    window = wait_window(d, title, timeout, exact)
    if window is None:
        fail("no window titled %r appeared; there are %s" % (title, window_titles(d)))
    focus(d, window)
    return window


def bypasses_manager(window):
    """Menus, lists and tips: windows no window manager would handle."""
    try:
        return window.get_attributes().override_redirect
    except Exception:
        return False


def wait_new_window(d, known, timeout=DEADLINE_SECONDS):
    """A viewable top-level window (menus and tips aside) that is none of known (ids), or None."""
    def new():
        for window, _ in top_windows(d):
            if window.id not in known and not bypasses_manager(window):
                return window
        return None
    return poll(new, timeout)


def expect_new_window(d, known, what, timeout=DEADLINE_SECONDS):
    """A new top-level window (a dialog titled like the main window, say), with the focus."""
    window = wait_new_window(d, known, timeout)
    if window is None:
        fail("%s: no window appeared; there are %s" % (what, window_titles(d)))
    focus(d, window)
    return window


def window_types(d, window):
    try:
        types = window.get_full_property(d.intern_atom("_NET_WM_WINDOW_TYPE"), X.AnyPropertyType)
    except Exception:
        return []
    return [d.get_atom_name(atom) for atom in types.value] if types else []


def popups(d):
    """The ids of the shown menus and drop-down lists: the windows that bypass the window manager
    (the program's context menus carry no menu type), tips aside."""
    found = set()
    for window, _ in top_windows(d):
        if bypasses_manager(window) and not any(t.endswith("_TOOLTIP") for t in window_types(d, window)):
            found.add(window.id)
    return found


def open_popup(d, open_it, what, timeout=DEADLINE_SECONDS):
    """Runs open_it (keys or a click) and waits for a menu or drop-down list that was not shown
    before; the program reads the next keys in it."""
    known = popups(d)
    open_it()
    wait_for(lambda: popups(d) - known, "%s showed no menu" % what, timeout)


def menu(d, key, modifiers=(), what=None):
    """A menu opened by a key (Alt and a letter of the menu bar, the Menu key, a letter of an
    open menu naming a submenu)."""
    open_popup(d, lambda: press(d, key, modifiers), what or "the key %s" % "+".join(modifiers + (key,)))


def wait_popups_closed(d, timeout=DEADLINE_SECONDS):
    wait_for(lambda: not popups(d), "the menus to close", timeout)


def choose(d, key):
    """Chooses an entry of the open menu by its key and waits until the menus have closed."""
    press(d, key)
    wait_popups_closed(d)


def wait_title(window, part, timeout=DEADLINE_SECONDS):
    """The window's title once it holds part."""
    title = poll(lambda: part in (window.get_wm_name() or "") and window.get_wm_name(), timeout)
    if not title:
        fail("the window's title never held %r: %r" % (part, window.get_wm_name()))
    return title


def type_path(d, files, path):
    """Types a path into the name field of a file dialog and confirms it with Return once the
    dialog has settled on it. The dialog lists folders and completes the typed path in the
    background; a Return taken before it had caught up once opened the path's folder instead of
    the file, on a loaded machine. The pointer is kept off where the completion list opens."""
    move_pointer(d, *screen_point(d, files, (4, 4)))
    type_text(d, path)
    dialog_screenshot(files, scratch_path("file_dialog.png"))
    press(d, "Return")


# ---------------------------------------------------------------------------------------------
# Pictures


def map_area(window):
    """The middle of the window, where the map view lies whatever the bars take."""
    g = window.get_geometry()
    return "%dx%d+%d+%d" % (g.width * 8 // 10, g.height * 5 // 10, g.width // 10, g.height * 2 // 10)


def screenshot(window, path, crop=None):
    """The window's picture (ImageMagick's import), cropped to the map area unless a crop
    geometry or "" (the whole window) is given."""
    crop = map_area(window) if crop is None else crop
    command = ["import", "-window", str(window.id)]
    if crop:
        command += ["-crop", crop, "+repage"]
    subprocess.run(command + [path], check=True)
    return path


def window_screenshot(window, path):
    """The whole window."""
    screenshot(window, path, "")
    print("screenshot " + path)
    return path


def unique_colours(png):
    out = subprocess.run(["identify", "-format", "%k", png], capture_output=True, text=True, check=True)
    return int(out.stdout.strip())


def differing_pixels(a, b):
    """Pixels that differ by more than a small tolerance (ImageMagick's compare)."""
    out = subprocess.run(["compare", "-metric", "AE", "-fuzz", "4%", a, b, "null:"], capture_output=True, text=True)
    return int(float(out.stderr.split()[0]))


def settled_screenshot(window, path, crop=None, stable_seconds=MAP_STABLE_SECONDS, timeout=DEADLINE_SECONDS,
                       tolerance=0):
    """A screenshot once the picture has stayed the same (but for tolerance pixels) for
    stable_seconds, by default longer than a drawing pass goes without showing what it drew: the
    pass has ended."""
    deadline = time.monotonic() + timeout
    previous = path + ".previous.png"
    screenshot(window, previous, crop)
    unchanged_since = time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(POLL_SECONDS * 3)
        screenshot(window, path, crop)
        if differing_pixels(previous, path) > tolerance:
            shutil.copy(path, previous)
            unchanged_since = time.monotonic()
        elif time.monotonic() - unchanged_since >= stable_seconds:
            os.remove(previous)
            return path
    fail("the picture in %s did not settle within %d s" % (path, timeout))


def dialog_screenshot(window, path):
    """The whole dialog once it has been painted."""
    settled_screenshot(window, path, "", DIALOG_STABLE_SECONDS, tolerance=CURSOR_PIXELS)
    print("screenshot " + path)
    return path


def screenshot_when(window, path, shows, what, crop=None, timeout=DEADLINE_SECONDS):
    """A settled screenshot once shows(screenshot) holds: the program may keep the old picture a
    while before it draws the new one."""
    deadline = time.monotonic() + timeout
    screenshot(window, path, crop)
    while not shows(path):
        if time.monotonic() > deadline:
            fail("%s within %d s; see %s" % (what, timeout, path))
        time.sleep(POLL_SECONDS * 3)
        screenshot(window, path, crop)
    return settled_screenshot(window, path, crop, timeout=max(deadline - time.monotonic(), 30))


def changed_screenshot(main, path, before, pixels, what, crop=None, timeout=DEADLINE_SECONDS):
    """A screenshot of the main window once at least pixels differ from the picture before and
    the program has ended the work that changed it."""
    screenshot_when(main, path, lambda shot: differing_pixels(before, shot) >= pixels,
                    "%s did not change the picture" % what, crop, timeout)
    return idle_map_screenshot(main, path, crop)


def scratch_path(name):
    return os.path.join(failure_folder or tempfile.gettempdir(), name)


def red_pixels(png):
    data = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return sum(1 for i in range(0, len(data) - 2, 3) if data[i] >= 200 and data[i + 1] <= 80 and data[i + 2] <= 80)


def is_busy(main):
    """Whether the main window's Stop button is red."""
    g = main.get_geometry()
    strip = screenshot(main, scratch_path("tool_bar.png"), "%dx%d+0+%d" % (g.width, TOOL_BAR_HEIGHT, TOOL_BAR_TOP))
    return red_pixels(strip) >= STOP_RED_PIXELS


def wait_idle(main, timeout=DEADLINE_SECONDS):
    """Until the program has been idle for a while (the main window's Stop button grey): it takes
    commands, clicks and keys again."""
    idle_since = [None]
    start, busy_seen = time.monotonic(), [False]

    def idle():
        if is_busy(main):
            idle_since[0], busy_seen[0] = None, True
            return False
        idle_since[0] = idle_since[0] or time.monotonic()
        return time.monotonic() - idle_since[0] >= IDLE_SECONDS

    wait_for(idle, "the program to end its work (its Stop button stayed red)", timeout)
    if busy_seen[0]:
        print("waited %.1f s for the program to end its work" % (time.monotonic() - start - IDLE_SECONDS))


def idle_map_screenshot(main, path, crop=None):
    """A settled screenshot once the program is idle: the picture it drew last."""
    wait_idle(main)
    return settled_screenshot(main, path, crop)


def wait_map_settled(main):
    """Until the program is idle and the map's picture has settled."""
    idle_map_screenshot(main, scratch_path("settling.png"))


def drawn_map_screenshot(main, path, colours=8):
    """The map area once the main window names its map window and the map's first drawing shows
    (many colours) and has ended."""
    wait_title(main, "[")
    screenshot_when(main, path, lambda shot: unique_colours(shot) >= colours, "the map window showed no map")
    return idle_map_screenshot(main, path)
