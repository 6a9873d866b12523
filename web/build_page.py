#!/usr/bin/env python3
"""Writes the page as one file: page.html with the style and the script
inline, the module compressed (zlib's format, written by zopfli, which
packs it about 6% tighter than zlib itself) and as base64 in a data
block, and a Content-Security-Policy that allows exactly that script and that style by
their SHA-256 hashes, so the page can load and send nothing. esbuild
bundles the script's modules from script/main.js into one classic strict
script (an immediately run function, so it runs where it stands, as a
module script would not) and minifies it and the style.

    build_page.py SOURCE_DIR MODULE OUTPUT ESBUILD ZOPFLI"""
import base64
import hashlib
import os
import subprocess
import sys
import zlib

# The browsers the page needs anyway (WebAssembly with 'wasm-unsafe-eval',
# DecompressionStream): esbuild writes nothing they would not read.
TARGETS = "chrome97,edge97,firefox113,safari16.4"


def source_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-%s'" % base64.b64encode(digest).decode("ascii")


def esbuild(tool, arguments, stdin=None):
    done = subprocess.run([tool, "--minify", "--charset=utf8", "--log-level=warning",
                           "--target=" + TARGETS] + arguments,
                          input=stdin, capture_output=True, text=True, encoding="utf-8")
    if done.returncode != 0:
        sys.exit(done.stderr)
    if done.stderr:
        sys.exit("esbuild warned, which the page does not allow:\n" + done.stderr)
    return done.stdout


def main():
    source_dir, module_path, output_path, tool, zopfli = sys.argv[1:6]

    def read(name):
        with open(os.path.join(source_dir, name), encoding="utf-8") as file:
            return file.read()

    page = read("page.html")
    style = esbuild(tool, ["--loader=css"], read("style.css")).rstrip("\n")
    script = esbuild(tool, ["--bundle", "--format=iife", '--banner:js="use strict";',
                            os.path.join(source_dir, "script", "main.js")]).rstrip("\n")
    with open(module_path, "rb") as file:
        module_bytes = file.read()
    done = subprocess.run([zopfli, "--zlib", "-c", module_path], capture_output=True)
    if done.returncode != 0:
        sys.exit(done.stderr.decode("utf-8", "replace"))
    # The browser inflates what zopfli wrote: it must give the module back.
    if zlib.decompress(done.stdout) != module_bytes:
        sys.exit("zopfli's output does not inflate to the module")
    module = base64.b64encode(done.stdout).decode("ascii")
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
