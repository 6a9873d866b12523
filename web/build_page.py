#!/usr/bin/env python3
"""Writes the page as one file: page.html with style.css and the script inline,
the module compressed (zlib) and as base64 in a data block, and a
Content-Security-Policy that allows exactly that script and that style by
their SHA-256 hashes, so the page can load and send nothing. The script is
the sources in script/ joined in the order below, as one strict script. The
script and the style go in without their comments, blank lines and
indentation, which the page does not need and which would cost a third of
its size.

    build_page.py SOURCE_DIR MODULE OUTPUT"""
import base64
import hashlib
import os
import re
import sys
import zlib

# The script's sources, one job each, in the order they are joined. Each
# declares its own state; the last starts the page, once all are declared.
SCRIPT_PARTS = ["module.js", "words.js", "elements.js", "files.js", "verdict.js", "figures.js",
                "history.js", "charts.js", "evening.js", "storage.js", "follow.js", "main.js"]


def source_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-%s'" % base64.b64encode(digest).decode("ascii")


def compact_script(name, text):
    """Without whole-line comments, blank lines and indentation. The script
    holds no template literal, so no line is inside a string."""
    lines = [line.strip() for line in text.splitlines()]
    lines = [line for line in lines if line and not line.startswith("//")]
    if any("`" in line for line in lines):
        sys.exit("%s must not hold a template literal: its lines are compacted" % name)
    if any("use strict" in line for line in lines):
        sys.exit("%s must not say \"use strict\": the joined script does, first" % name)
    return "\n".join(lines) + "\n"


def read_script(source_dir):
    """The script's sources joined, after checking that every source in the
    folder is joined once."""
    folder = os.path.join(source_dir, "script")
    found = sorted(name for name in os.listdir(folder) if name.endswith(".js"))
    if found != sorted(SCRIPT_PARTS) or len(set(SCRIPT_PARTS)) != len(SCRIPT_PARTS):
        sys.exit("script/ holds %s; build_page.py joins %s" % (found, SCRIPT_PARTS))
    parts = ['"use strict";\n']
    for name in SCRIPT_PARTS:
        with open(os.path.join(folder, name), encoding="utf-8") as file:
            parts.append(compact_script("script/" + name, file.read()))
    return "".join(parts)


def compact_style(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.DOTALL)
    return "\n".join(line.strip() for line in text.splitlines() if line.strip()) + "\n"


def main():
    source_dir, module_path, output_path = sys.argv[1:4]

    def read(name):
        with open(os.path.join(source_dir, name), encoding="utf-8") as file:
            return file.read()

    page, style, script = read("page.html"), compact_style(read("style.css")), read_script(source_dir)
    with open(module_path, "rb") as file:
        module = base64.b64encode(zlib.compress(file.read(), 9)).decode("ascii")
    for name, text in (("style.css", style), ("the script", script)):
        if "</" in text:
            sys.exit("%s must not hold '</': it would end its element early" % name)

    # The module is decoded with atob, inflated by the browser's own
    # DecompressionStream and compiled from bytes, which needs
    # 'wasm-unsafe-eval' and nothing else; a data block is never run, so it
    # needs no hash.
    policy = "; ".join([
        "default-src 'none'",
        "script-src %s 'wasm-unsafe-eval'" % source_hash(script),
        "style-src %s" % source_hash(style),
        "base-uri 'none'",
        "form-action 'none'",
    ])
    for marker, text in (("{{policy}}", policy), ("{{style}}", style), ("{{script}}", script),
                         ("{{module}}", module)):
        if page.count(marker) != 1:
            sys.exit("page.html must hold %s once" % marker)
        page = page.replace(marker, text)

    with open(output_path, "w", encoding="utf-8", newline="\n") as file:
        file.write(page)
    print("%s: %d bytes (module %d bytes, %d as compressed base64; script %d, style %d)" % (
        output_path, len(page.encode("utf-8")), os.path.getsize(module_path), len(module),
        len(script.encode("utf-8")), len(style.encode("utf-8"))))


if __name__ == "__main__":
    main()
