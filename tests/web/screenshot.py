#!/usr/bin/python3
"""Opens the built page in headless Chromium, gives it a rating file and
saves a picture of the whole page.

    screenshot.py PAGE RATING_FILE OUTPUT.png [LANGUAGE]"""
import base64
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser  # noqa: E402

WIDTH = 900


def main():
    page, rating_file, output = sys.argv[1:4]
    language = sys.argv[4] if len(sys.argv) > 4 else "en-US"
    with Browser(language=language, size=(WIDTH, 1200)) as browser:
        browser.open(page)
        browser.driver.find_element("id", "file").send_keys(os.path.abspath(rating_file))
        name = os.path.basename(rating_file)
        browser.wait_for("document.getElementById('source').textContent.includes(' %s (') && "
                         "document.getElementById('output').getAttribute('aria-busy') === 'false'"
                         % name, "the file to be shown")
        problems = browser.problems()
        if problems:
            sys.exit("the page had problems:\n  " + "\n  ".join(problems))
        height = browser.run("return document.documentElement.scrollHeight")
        shot = browser.driver.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png", "captureBeyondViewport": True,
            "clip": {"x": 0, "y": 0, "width": WIDTH, "height": height, "scale": 1}})
    with open(output, "wb") as file:
        file.write(base64.b64decode(shot["data"]))
    print("screenshot: %s (%d x %d)" % (output, WIDTH, height))


if __name__ == "__main__":
    main()
