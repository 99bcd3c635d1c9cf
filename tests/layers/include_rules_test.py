#!/usr/bin/python3
"""The include check on small trees of its own: which arrows it refuses, what it skips, what
it draws.

usage: include_rules_test.py
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "include_layers_test.py")


def make_tree(top, files):
    """files: path -> the paths it includes."""
    for path, includes in files.items():
        os.makedirs(os.path.dirname(os.path.join(top, path)), exist_ok=True)
        with open(os.path.join(top, path), "w", encoding="utf-8") as out:
            out.write("#pragma once\n")
            for included in includes:
                out.write(f'#include "{included}"\n')
            out.write("#include <vector>\n")


# A clean tree: each library includes itself and the ones below it.
CLEAN = {
    "platform/draw/device.h": [],
    "graphics/pen.h": ["platform/draw/device.h"],
    "mapmodel/layer.h": ["graphics/pen.h", "mapmodel/layer_kind.h"],
    "mapmodel/layer_kind.h": [],
    "datasource/account.cpp": ["mapmodel/layer.h", "platform/draw/device.h"],
    "ui/dialogs/pen_dialog.h": ["graphics/pen.h", "datasource/account.cpp"],
    "app/main_frame.h": ["ui/dialogs/pen_dialog.h"],
    "app/main_frame.cpp": ["app/main_frame.h"],
    "app/map_app.cpp": ["app/main_frame.h", "app/map_document.h"],
    "app/map_document.h": ["mapmodel/layer.h"],
    "app/main.cpp": ["app/map_app.cpp"],
}


def run_check(files):
    with tempfile.TemporaryDirectory() as top:
        make_tree(top, files)
        work = os.path.join(top, "work")
        done = subprocess.run([sys.executable, CHECK, top, work], capture_output=True, text=True)
        drawings = {}
        for name in ("app_includes.dot", "library_includes.dot"):
            with open(os.path.join(work, name), encoding="utf-8") as text:
                drawings[name] = text.read()
        return done.returncode, done.stdout + done.stderr, drawings


def with_file(path, includes):
    files = dict(CLEAN)
    files[path] = includes
    return files


class IncludeRulesTest(unittest.TestCase):
    def test_a_tree_in_layer_order_passes(self):
        status, output, _ = run_check(CLEAN)
        self.assertEqual(status, 0, output)
        self.assertRegex(output, r"ok +only app/map_app\.\* and app/main\.cpp include app/main_frame\.h")
        self.assertNotRegex(output, r":\d+: includes ")

    def test_refused_arrows(self):
        cases = [
            ("model into ui", "mapmodel/layer.cpp", "ui/dialogs/pen_dialog.h", "nothing below ui/"),
            ("data source into app", "datasource/fetch.cpp", "app/main_frame.h", "nothing below ui/"),
            ("graphics up into the model", "graphics/brush.cpp", "mapmodel/layer.h", "graphics uses only"),
            ("data source into ui", "datasource/login.h", "ui/dialogs/pen_dialog.h", "datasource uses only"),
            ("ui into app", "ui/style/pen_page.cpp", "app/map_document.h", "ui uses only"),
            ("platform up into graphics", "platform/draw/device.cpp", "graphics/pen.h", "platform uses only"),
        ]
        for name, source, target, rule in cases:
            with self.subTest(name):
                status, output, drawings = run_check(with_file(source, [target]))
                self.assertEqual(status, 1, output)
                self.assertRegex(output, rf"FAILED +{rule}")
                self.assertIn(f"{source}:2: includes {target}", output)
                library, used = source.split("/")[0], target.split("/")[0]
                self.assertIn(f'"{library}" -> "{used}" [label="1", color=red]', drawings["library_includes.dot"])

    def test_a_window_below_the_main_frame_that_includes_it_fails_with_the_reason(self):
        status, output, drawings = run_check(with_file("app/navigation/navigator.cpp", ["app/main_frame.h"]))
        self.assertEqual(status, 1, output)
        self.assertIn('"app/navigation/navigator" -> "app/main_frame" [style=dashed, penwidth=2];',
                      drawings["app_includes.dot"])
        self.assertRegex(output, r"FAILED +only app/map_app\.\* and app/main\.cpp include app/main_frame\.h \(.+\)")
        self.assertIn("app/navigation/navigator.cpp:2: includes app/main_frame.h", output)

    def test_generated_and_system_headers_are_no_arrows(self):
        _, output, _ = run_check(with_file("mapmodel/records.cpp", ["ui_records_dialog.h", "app/generated.inc"]))
        self.assertNotIn("mapmodel/records.cpp", output)

    def test_the_app_drawing_has_a_node_per_class_and_marks_a_cycle(self):
        files = with_file("app/map_document.cpp", ["app/map_document.h", "app/map_app.cpp"])
        _, _, drawings = run_check(files)
        app = drawings["app_includes.dot"]
        self.assertEqual(app.count('"app/map_document" [label='), 1)
        self.assertIn('"app/map_document" -> "app/map_app" [color=red];', app)
        self.assertIn('"app/map_app" -> "app/map_document" [color=red];', app)
        self.assertIn('"app/map_app" -> "app/main_frame";', app)
        self.assertNotIn('"app/map_document" -> "app/map_document"', app)


if __name__ == "__main__":
    unittest.main()
