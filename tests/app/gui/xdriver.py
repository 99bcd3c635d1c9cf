"""Drives the real program on an X server as a user would: keys typed and buttons clicked through
the XTEST extension, windows found by their titles. Used by the end-to-end runs beside it."""
import time

from Xlib import X, XK
from Xlib.ext import xtest

KEY_PAUSE_SECONDS = 0.02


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
    time.sleep(KEY_PAUSE_SECONDS)


def press(d, key, modifiers=()):
    """One key by its keysym name ("Return", "Tab", "F8", "a") with modifiers held by their
    keysym names ("Control_L", "Alt_L", "Shift_L")."""
    _tap(d, XK.string_to_keysym(key), modifiers)


def type_text(d, text):
    for char in text:
        _tap(d, keysym_for(char))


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


def wait_window(d, title, timeout=30, exact=True):
    """The viewable top-level window titled title (or whose title starts with it), or None."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        for window, name in top_windows(d):
            if name == title or (not exact and name.startswith(title)):
                return window
        time.sleep(0.2)
    return None


def wait_closed(d, window, timeout=30):
    """True once the window is no longer viewable."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            if window.get_attributes().map_state != X.IsViewable:
                return True
        except Exception:
            return True
        time.sleep(0.2)
    return False


def screen_origin(d, window):
    """The window's top-left corner on the screen."""
    origin = window.translate_coords(d.screen().root, 0, 0)
    return -origin.x, -origin.y


def click(d, x, y, button=1, double=False):
    """A click (or double click) at screen position (x, y)."""
    xtest.fake_input(d, X.MotionNotify, x=x, y=y)
    d.sync()
    for _ in range(2 if double else 1):
        xtest.fake_input(d, X.ButtonPress, button)
        xtest.fake_input(d, X.ButtonRelease, button)
        d.sync()
        time.sleep(0.05)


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
        time.sleep(0.02)
    xtest.fake_input(d, X.ButtonRelease, button)
    d.sync()
