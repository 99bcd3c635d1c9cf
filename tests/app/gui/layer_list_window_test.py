#!/usr/bin/python3
"""End to end: the real mapdesk on the sample map under an X server of its own (xvfb-run): the
map window shows the layer list beside the map view, with a check box, the bold name and the
legend of each visible layer. Takes a screenshot of the main window (ImageMagick's import),
checks that the list's grey stands on the left of the map window and that the legend samples'
colours are there, then closes the program.

usage: layer_list_window_test.py PROGRAM SAMPLE_MAP WORK_FOLDER
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdriver  # noqa: E402
from main_window_test import close_and_expect_exit, fail, start_program  # noqa: E402

PLACEMENT = {"MainWindowLeft": 0, "MainWindowTop": 0, "MainWindowWidth": 1000, "MainWindowHeight": 700}
LIST_GREY = (192, 192, 192)


def pixels(png):
    """Width, height and the rows of (r, g, b) of a PNG, through ImageMagick's text output."""
    out = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    size = subprocess.run(["identify", "-format", "%w %h", png], capture_output=True, text=True, check=True)
    width, height = (int(v) for v in size.stdout.split())
    return width, height, out


def colour_at(data, width, x, y):
    at = (y * width + x) * 3
    return tuple(data[at:at + 3])


def list_problem(shot):
    """What the screenshot lacks of the layer list with its legends, or None."""
    width, height, data = pixels(shot)
    # The list's grey fills a column on the left of the window's lower part.
    row = height * 3 // 4
    grey_columns = [x for x in range(width // 3) if colour_at(data, width, x, row) == LIST_GREY]
    if len(grey_columns) < 60:
        return "no layer list beside the map: %d grey pixels in row %d" % (len(grey_columns), row)
    left, right = min(grey_columns), max(grey_columns)
    # Legend samples: colours other than the grey, black and white inside the list's column.
    samples = set()
    for y in range(height // 8, height * 3 // 4):
        for x in range(left, right + 1, 2):
            c = colour_at(data, width, x, y)
            if c not in (LIST_GREY, (0, 0, 0), (255, 255, 255)) and max(c) - min(c) > 40:
                samples.add(c)
    print("list from x=%d to x=%d, %d legend colours" % (left, right, len(samples)))
    if len(samples) < 5:
        return "the layer list shows no legends (%d colours)" % len(samples)
    return None


def main():
    program, location, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    process, log, d, window = start_program(program, location, work, PLACEMENT)
    try:
        # The list fills in after the map's first drawing, which takes long in a sanitizer build on
        # a loaded machine: the screenshot is taken again until it shows the list or time is up.
        shot = os.path.join(work, "layer_list_window.png")
        problem = None

        def list_shown():
            nonlocal problem
            xdriver.screenshot(window, shot, "")
            problem = list_problem(shot)
            return problem is None

        xdriver.poll(list_shown)
        print("screenshot " + shot)
        if problem:
            fail(problem)
        close_and_expect_exit(d, window, process, log)
    finally:
        if process.poll() is None:
            process.kill()
    print("PASS")


if __name__ == "__main__":
    main()
