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
SCRIPT_PARTS = ["module.js", "words.js", "elements.js", "pieces.js", "files.js", "verdict.js",
                "figures.js", "history.js", "charts.js", "evening.js", "storage.js", "follow.js",
                "main.js"]


def source_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-%s'" % base64.b64encode(digest).decode("ascii")


WORD = re.compile(r"[A-Za-z0-9_$.]")
# After these (or at a line's start, or after "return") a "/" begins a
# regular expression; after anything else it divides.
BEFORE_PATTERN = set("(,=:[!&|?{};+-*%<>~^")


def tokens(line):
    """The line's tokens, each with whether a space came before it: words
    and numbers, strings and regular expressions whole, every other
    character alone; a comment ends the line."""
    found = []
    at = 0
    spaced = False
    while at < len(line):
        c = line[at]
        last = found[-1][0] if found else ""
        if c in " \t":
            at += 1
            spaced = True
            continue
        if line.startswith("//", at):
            break
        if c in "\"'" or (c == "/" and (last in ("", "return") or last in BEFORE_PATTERN)):
            end, in_class = at + 1, False
            while end < len(line) and (line[end] != c or in_class):
                if line[end] == "\\":
                    end += 1
                elif c == "/" and line[end] in "[]":
                    in_class = line[end] == "["
                end += 1
            if end >= len(line):
                raise ValueError("unended %s" % ("pattern" if c == "/" else "string"))
            end += 1
            while c == "/" and end < len(line) and line[end].isalpha():
                end += 1
        elif WORD.match(c):
            end = at
            while end < len(line) and WORD.match(line[end]):
                end += 1
        else:
            end = at + 1
        found.append((line[at:end], spaced))
        at, spaced = end, False
    return found


def joined(parts):
    """The tokens with a space only where two spaced apart would otherwise
    run together: two words, or "+ +", "- -", "/ /" and the like."""
    out = ""
    for part, spaced in parts:
        if out and spaced and ((WORD.match(out[-1]) and WORD.match(part[0])) or
                               (out[-1] + part[0]) in ("++", "--", "//", "/*", "*/", "<!")):
            out += " "
        out += part
    return out


def compact_script(name, text):
    """Without comments, blank lines, indentation and the spaces between
    tokens that need none; each line stays a line, so no statement runs
    into the next. The script holds no template literal and no string
    runs past its line, so each line is read on its own; each compacted
    line is read again to check it holds the same tokens."""
    lines = []
    for number, line in enumerate(text.splitlines(), 1):
        try:
            parts = tokens(line)
            texts = [part for part, _ in parts]
            if "`" in texts:
                raise ValueError("no template literal: lines are compacted one by one")
            if '"use strict"' in texts:
                raise ValueError('no "use strict": the joined script says it, first')
            compact = joined(parts)
            if [part for part, _ in tokens(compact)] != texts:
                raise ValueError("compacting changed: %s" % line)
        except ValueError as error:
            sys.exit("%s:%d: %s" % (name, number, error))
        if compact:
            lines.append(compact)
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
