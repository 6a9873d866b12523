#!/usr/bin/env python3
"""The writer of a document's generated block: it replaces that block's lines
and no other byte, and refuses a document whose markers are missing, doubled
or out of order, leaving it as it was. Plain unittest.

Usage: doc_block_test.py
"""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import doc_block  # noqa: E402  (found through the line above)

# Windows line ends around the blocks, a block whose name starts with the
# other's, and no line break at the end: all of it must come back as it was.
BEFORE = "# Figures\r\n\r\nprose before\r\n"
WINDOW = "<!-- window: written by a script -->\nold figures\n| a | b |\n<!-- end of window -->\n"
BETWEEN = "prose between\r\n<!-- window size: written by another -->\nits own\n" \
          "<!-- end of window size -->\n"
AFTER = "prose after, no line break at the end"
DOC = BEFORE + WINDOW + BETWEEN + AFTER


class Replace(unittest.TestCase):
    def test_only_the_blocks_lines_change(self):
        updated = doc_block.replace_block(DOC, "window", "new figures\n")
        self.assertEqual(updated, BEFORE + "<!-- window: written by a script -->\nnew figures\n"
                         "<!-- end of window -->\n" + BETWEEN + AFTER)

    def test_the_other_block_by_its_whole_name(self):
        updated = doc_block.replace_block(DOC, "window size", "x")
        self.assertEqual(updated, BEFORE + WINDOW + "prose between\r\n<!-- window size: written"
                         " by another -->\nx\n<!-- end of window size -->\n" + AFTER)

    def test_writing_the_same_text_again_changes_nothing(self):
        once = doc_block.replace_block(DOC, "window", "new figures\n")
        self.assertEqual(doc_block.replace_block(once, "window", "new figures\n"), once)

    def test_refused_markers(self):
        opening, closing = "<!-- window: by a script -->\n", "<!-- end of window -->\n"
        cases = [
            # document, text: why
            ("prose\n", "x", "no block at all"),
            (opening + "x\n", "x", "no closing line"),
            ("x\n" + closing, "x", "no opening line"),
            (opening + "x\n" + closing + opening + "y\n" + closing, "x", "the block twice"),
            (opening + opening + "x\n" + closing, "x", "the opening line twice"),
            (opening + "x\n" + closing + closing, "x", "the closing line twice"),
            (closing + "x\n" + opening, "x", "closing before opening"),
            ("  " + opening + "x\n" + closing, "x", "an opening line that is not at a line's start"),
            (opening + "x\n" + closing, "a\n" + closing, "a text that would end the block early"),
        ]
        for doc, text, why in cases:
            with self.subTest(why):
                with self.assertRaises(doc_block.BadMarkers):
                    doc_block.replace_block(doc, "window", text)


class CommandLine(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.doc = os.path.join(self.folder.name, "doc.md")
        self.text = os.path.join(self.folder.name, "text.md")
        with open(self.text, "w", encoding="utf-8") as f:
            f.write("new figures\n")

    def tearDown(self):
        self.folder.cleanup()

    def run_with(self, doc, *options):
        with open(self.doc, "w", encoding="utf-8", newline="") as f:
            f.write(doc)
        status = doc_block.main(["doc_block.py", *options, self.doc, "window", self.text])
        with open(self.doc, encoding="utf-8", newline="") as f:
            return status, f.read()

    def test_writes_the_file(self):
        self.assertEqual(self.run_with(DOC),
                         (0, doc_block.replace_block(DOC, "window", "new figures\n")))
        # Nothing of the write left beside it.
        self.assertEqual(sorted(os.listdir(self.folder.name)), ["doc.md", "text.md"])

    def test_a_refused_document_is_left_as_it_was(self):
        doubled = DOC + WINDOW
        self.assertEqual(self.run_with(doubled), (2, doubled))

    def test_check_tells_a_differing_block_and_writes_nothing(self):
        self.assertEqual(self.run_with(DOC, "--check"), (1, DOC))
        written = doc_block.replace_block(DOC, "window", "new figures\n")
        self.assertEqual(self.run_with(written, "--check"), (0, written))


if __name__ == "__main__":
    unittest.main()
