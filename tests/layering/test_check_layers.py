#!/usr/bin/env python3
"""The layer checker on small trees: a clean one passes, every kind of fault
in a wrong one is named by file and line, and a map whose layers link one
declared later is refused."""
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "check_layers.py")
FIXTURES = os.path.join(HERE, "fixtures")


def run(case, src_case=None):
    src = os.path.join(FIXTURES, src_case or case, "src")
    result = subprocess.run(
        [sys.executable, CHECKER, "--map", os.path.join(FIXTURES, case, "layers.json"), "--src", src],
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


if __name__ == "__main__":
    unittest.main()
