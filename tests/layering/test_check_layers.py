#!/usr/bin/env python3
"""The layer checker on small trees: a clean one passes, every kind of fault
in a wrong one is named by file and line, and a map whose layers link one
declared later is refused. The floors inside a layer likewise: a clean tree
passes, and each include running up or across a floor fails by file and
line."""
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "check_layers.py")
FIXTURES = os.path.join(HERE, "fixtures")


def run(case, src_case=None, map_name="layers.json"):
    src = os.path.join(FIXTURES, src_case or case, "src")
    result = subprocess.run(
        [sys.executable, CHECKER, "--map", os.path.join(FIXTURES, case, map_name), "--src", src],
        capture_output=True, text=True, timeout=60)
    lines = [line[len(src) + 1:] if line.startswith(src + os.sep) else line
             for line in result.stdout.splitlines()]
    return result.returncode, lines, result.stderr


class CheckLayers(unittest.TestCase):
    def test_clean_tree_passes(self):
        # Transitive links, includes beside the file and through "..", a
        # program owning a file its layer gives up, and include lines inside
        # comments.
        code, lines, err = run("clean")
        self.assertEqual(0, code, lines + [err])
        self.assertEqual(["layers clean: low, mid, top, program"], lines)

    def test_wrong_tree_names_every_fault_by_file_and_line(self):
        code, lines, err = run("wrong")
        self.assertEqual(1, code, err)
        expected = [
            "loose/Loose.h:1: belongs to no layer",
            'low/Low.h:4: layer low includes "mid/Mid.h" of layer mid, which it does not link',
            'mid/Mid.h:3: "mid/Missing.h" names no file of the tree',
            # An angle include naming a file of the tree, after a comment
            # opener inside a string literal.
            'side/Side.cpp:4: layer side includes "mid/Mid.h" of layer mid, which it does not link',
            'side/Side.h:2: "loose/Loose.h" (loose/Loose.h) belongs to no layer',
        ]
        self.assertEqual(expected, lines)
        self.assertIn("5 faults in the layering", err)

    def test_layer_linking_a_later_one_is_refused(self):
        code, lines, err = run("order", src_case="clean")
        self.assertEqual(2, code)
        self.assertEqual([], lines)
        self.assertIn("layer top links mid, which is declared after it", err)


class CheckFloors(unittest.TestCase):
    """A layer "ui" over "base", its floors lowest first: widgets, framework,
    the choosers both screens share, the editor's parts, the editor and
    settings screens (one floor), shell."""

    def test_clean_tree_passes(self):
        # Down a floor by full path, beside the file, through "..", into a
        # nested folder with a floor of its own, from both screens to the
        # choosers below them, and to a lower layer.
        code, lines, err = run("floors")
        self.assertEqual(0, code, lines + [err])
        self.assertEqual(["layers clean: base, ui"], lines)

    def test_wrong_way_includes_fail_naming_file_and_line(self):
        table = [
            ("floors-framework",
             ['ui/framework/Screen.cpp:3: ui/framework includes "ui/screens/editor/Editor.h" '
              'of ui/screens/editor, a floor above it']),
            ("floors-widget",
             ['ui/widgets/Widget.h:3: ui/widgets includes "ui/framework/Screen.h" '
              'of ui/framework, a floor above it']),
            ("floors-wrong",
             ["ui/loose/Loose.h:1: stands on no floor of layer ui",
              'ui/screens/editor/Editor.h:2: ui/screens/editor includes "ui/screens/settings/Settings.h" '
              'of ui/screens/settings, on the same floor',
              'ui/screens/editor/parts/Panel.h:3: ui/screens/editor/parts includes "../Editor.h" '
              'of ui/screens/editor, a floor above it']),
            # One screen includes the other, either way, and a part of the
            # other that stands below both screens.
            ("floors-screens",
             ['ui/screens/editor/Editor.h:2: ui/screens/editor includes "ui/screens/settings/Settings.h" '
              'of ui/screens/settings, on the same floor',
              'ui/screens/settings/Settings.h:2: ui/screens/settings includes "../editor/Editor.h" '
              'of ui/screens/editor, on the same floor',
              'ui/screens/settings/Settings.h:3: ui/screens/settings includes "ui/screens/editor/parts/Panel.h" '
              'of ui/screens/editor/parts, inside ui/screens/editor, on the same floor']),
            # A chooser under both screens includes a screen and a screen's
            # part.
            ("floors-chooser",
             ['ui/screens/choosers/Chooser.cpp:2: ui/screens/choosers includes "../editor/parts/Panel.h" '
              'of ui/screens/editor/parts, a floor above it',
              'ui/screens/choosers/Chooser.h:3: ui/screens/choosers includes "ui/screens/settings/Settings.h" '
              'of ui/screens/settings, a floor above it']),
        ]
        for tree, expected in table:
            with self.subTest(tree=tree):
                code, lines, err = run("floors", src_case=tree)
                self.assertEqual(1, code, err)
                self.assertEqual(expected, lines)

    def test_folder_on_two_floors_is_refused(self):
        code, lines, err = run("floors", map_name="twice.json")
        self.assertEqual(2, code)
        self.assertEqual([], lines)
        self.assertIn("floor folder 'ui/widgets' is empty or given twice", err)


if __name__ == "__main__":
    unittest.main()
