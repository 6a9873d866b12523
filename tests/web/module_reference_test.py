#!/usr/bin/python3
"""The seeded random images of the report reference test, run through the
page's own module in one page load, each report compared byte for byte
with the native report of the same image and with the independent
reference.

    module_reference_test.py PAGE COUNT SEED PRINT_REPORTS"""
import base64
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from browser import Browser, PageFailure  # noqa: E402
from report_reference import random_images, report  # noqa: E402

# Uses the page's own module, the bytes copied in where the page copies
# them; returns the reports joined, each followed by a NUL, as base64.
RUN_IMAGES = """
const core = __core;
const images = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
const size = core.rating_image_size();
const out = [];
for (let at = 0; at + size <= images.length; at += size) {
    new Uint8Array(core.memory.buffer, core.file_bytes(0), size).set(images.subarray(at, at + size));
    core.load_file(0, size);
    const length = core.build_report_text(0);
    out.push(...new Uint8Array(core.memory.buffer, core.report_text(), length), 0);
}
let text = "";
for (const byte of out) {
    text += String.fromCharCode(byte);
}
return btoa(text);
"""


def main():
    page, count, seed, print_reports = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    images = random_images(count, seed)
    joined = b"".join(images)
    native = subprocess.run([print_reports], input=joined, capture_output=True, check=True,
                            timeout=300).stdout.split(b"\0")
    with Browser() as browser:
        try:
            browser.open(page)
            shown = base64.b64decode(browser.run(RUN_IMAGES, base64.b64encode(joined).decode()))
            problems = browser.problems()
        except PageFailure as failure:
            print(failure)
            return 1
        if problems:
            print("the page had problems:\n  " + "\n  ".join(problems) + "\n" + browser.transcript())
            return 1
    shown = shown.split(b"\0")
    if len(shown) != count + 1 or len(native) != count + 1:
        print("expected %d reports, got %d from the page and %d natively"
              % (count, len(shown) - 1, len(native) - 1))
        return 1
    mismatches = [i for i in range(count) if not shown[i] == native[i] == report(images[i])]
    for i in mismatches[:3]:
        print("image %d:\n page:      %r\n native:    %r\n reference: %r"
              % (i, shown[i], native[i], report(images[i])))
    print("%d reports through the page's module compared, %d differ" % (count, len(mismatches)))
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
