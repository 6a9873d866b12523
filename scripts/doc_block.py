#!/usr/bin/env python3
"""Replaces one generated block of a document: the lines between the
document's one line "<!-- NAME: ... -->" and the next "<!-- end of NAME -->",
both kept, become TEXT; every other byte of the document stays as it was.
A document with no such block, or more than one, is left alone and refused,
so a block is never written twice or into the wrong place.

%s
Exit status 2 when the document or the block's markers are wrong.
"""

import os
import sys

USAGE = """\
    doc_block.py DOC NAME TEXT_FILE            write the block
    doc_block.py --check DOC NAME TEXT_FILE    exit 1 when the block is not TEXT
"""
__doc__ = __doc__ % USAGE


class BadMarkers(Exception):
    pass


def block_span(doc, name):
    """(start, end): where the text between NAME's two marker lines lies in doc."""
    opening = "<!-- %s: " % name
    closing = "<!-- end of %s -->" % name
    lines = doc.splitlines(keepends=True)
    offsets = [0]
    for line in lines:
        offsets.append(offsets[-1] + len(line))
    opens = [i for i, line in enumerate(lines)
             if line.startswith(opening) and line.rstrip("\r\n").endswith("-->")]
    closes = [i for i, line in enumerate(lines) if line.rstrip("\r\n") == closing]
    if len(opens) != 1 or len(closes) != 1:
        raise BadMarkers("%d lines %s... and %d lines %s: each must be there once"
                         % (len(opens), opening.strip(), len(closes), closing))
    if closes[0] < opens[0]:
        raise BadMarkers("%s comes before its opening line" % closing)
    return offsets[opens[0] + 1], offsets[closes[0]]


def replace_block(doc, name, text):
    """doc with NAME's block holding text (which ends in a line break)."""
    if not text.endswith("\n"):
        text += "\n"
    if "<!-- %s: " % name in text or "<!-- end of %s -->" % name in text:
        raise BadMarkers("the block's text holds its own markers")
    start, end = block_span(doc, name)
    return doc[:start] + text + doc[end:]


def main(argv):
    check = len(argv) > 1 and argv[1] == "--check"
    arguments = argv[2:] if check else argv[1:]
    if len(arguments) != 3:
        print("usage:\n" + USAGE, end="", file=sys.stderr)
        return 2
    doc_path, name, text_path = arguments
    try:
        # newline="" keeps the document's line ends as they are.
        with open(doc_path, encoding="utf-8", newline="") as f:
            doc = f.read()
        with open(text_path, encoding="utf-8", newline="") as f:
            text = f.read()
        updated = replace_block(doc, name, text)
    except (OSError, BadMarkers) as error:
        print("doc_block.py: %s: %s" % (doc_path, error), file=sys.stderr)
        return 2
    if check:
        if updated != doc:
            print("doc_block.py: %s: the %s block is not what was given" % (doc_path, name),
                  file=sys.stderr)
            return 1
        return 0
    write_document(doc_path, updated)
    return 0


def write_document(path, text):
    """Writes path whole or not at all: a stopped run leaves the old document."""
    temporary = path + ".new"
    with open(temporary, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    os.replace(temporary, path)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
