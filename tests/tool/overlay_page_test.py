#!/usr/bin/env python3
"""The overlay's page in headless Chromium, as a streaming program's browser
source shows it: opened as a file: page and over http: from a local server of
the overlay's folder, beside a watch at --interval 0.05. The figures appear
and follow each save, html and body are transparent without margins or
scroll bars, the page has no script error and requests nothing outside its
folder.

    overlay_page_test.py WRITER TOOL

Run by Debian's /usr/bin/python3, which sees Debian's python3-selenium."""
import functools
import http.server
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

TESTS = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(TESTS / "support"))
sys.path.insert(0, str(TESTS / "web"))
from browser import NETWORK_SCHEMES, Browser, PageFailure  # noqa: E402
from differences import expecter, told  # noqa: E402
from report_reference import fresh_words, sealed  # noqa: E402

TIMEOUT = 30


def image(wins, losses, rating):
    """A record of one character (slot 4) and its totals."""
    words = fresh_words()
    words[2:7] = [wins + losses, wins, losses, 0, 0]
    words[7 + 17 * 4: 12 + 17 * 4] = [rating, wins + losses, wins, 0, losses]
    return sealed(words)


class Server:
    """http.server over one folder on 127.0.0.1, on a free port, noting each path asked for."""

    def __init__(self, folder):
        self.paths = []
        outer = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, format, *arguments):
                outer.paths.append(self.path)

        self.server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Handler, directory=str(folder)))
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def card(browser):
    return browser.run("""const out = {};
        for (const e of document.querySelectorAll('[data-figure]')) out[e.dataset.figure] = e.textContent;
        return out;""")


def main():
    writer, tool = (str(Path(p).resolve()) for p in sys.argv[1:3])
    failures = []
    expect = expecter(failures)

    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        overlay = root / "ov"
        (root / "Rating.sav").write_bytes(image(5, 4, 1728))
        watch = subprocess.Popen([tool, "--watch", "Rating.sav", "--overlay", "ov", "--interval",
                                  "0.05"], cwd=folder, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE)
        wins, rating, shown_rating = 5, 1728, ""
        server = Server(overlay)
        try:
            deadline = time.monotonic() + TIMEOUT
            while not (overlay / "overlay-data.js").exists() and time.monotonic() < deadline:
                time.sleep(0.05)
            for kind, url, base in [
                    ("file:", (overlay / "overlay.html").as_uri(), overlay.as_uri() + "/"),
                    ("http:", server.url + "overlay.html", server.url)]:
                url += "?show=wins,character,streak"
                with Browser() as browser:
                    browser.driver.get(url)
                    try:
                        shown = {"wins": str(wins), "character_rating": shown_rating}
                        browser.wait_for("document.querySelector('[data-figure=wins]')"
                                         ".textContent === '%d'" % wins,
                                         kind + " the figures", TIMEOUT)
                        expect(kind + " the card at the start",
                               {k: card(browser)[k] for k in shown}, shown)
                        # A win: the page follows the save.
                        wins, rating = wins + 1, rating + 8
                        shown_rating = str(rating)
                        (root / "next.sav").write_bytes(image(wins, 4, rating))
                        subprocess.run([writer, "Rating.sav", "0", "0", "next.sav"], cwd=folder,
                                       capture_output=True, timeout=60)
                        browser.wait_for("document.querySelector('[data-figure=character_rating]')"
                                         ".textContent === '%d'" % rating,
                                         kind + " the figures after a save", TIMEOUT)
                        expect(kind + " the card after a save",
                               {k: card(browser)[k] for k in ("wins", "character", "streak")},
                               {"wins": str(wins), "character": "グラディナ",
                                "streak": "+%d" % (wins - 5)})
                    except PageFailure as failure:
                        failures.append(str(failure))
                    look = browser.run("""const html = getComputedStyle(document.documentElement);
                        const body = getComputedStyle(document.body);
                        return [html.backgroundColor, body.backgroundColor, body.marginTop,
                                body.marginLeft, html.overflow, body.overflow];""")
                    expect(kind + " transparent, no margin, no scroll bars", look,
                           ["rgba(0, 0, 0, 0)", "rgba(0, 0, 0, 0)", "0px", "0px", "hidden",
                            "hidden"])
                    browser.collect_logs()
                    # The page's own requests, and any from anywhere to the network.
                    requested = [u for document, u in browser.requests
                                 if document.startswith(base) or u.startswith(NETWORK_SCHEMES)]
                    expect(kind + " overlay-data.js read again",
                           sum("overlay-data.js" in u for u in requested) >= 2, True)
                    expect(kind + " requests outside the folder",
                           [u for u in requested if not u.startswith(base)], [])
                    expect(kind + " script errors", browser.run("return window.__problems"), [])
            outside = [p for p in server.paths
                       if p.split("?")[0] not in ("/overlay.html", "/overlay-data.js",
                                                  "/favicon.ico")]
            expect("http: paths asked of the server", outside, [])
            expect("http: the data asked for", any(p.startswith("/overlay-data.js?")
                                                    for p in server.paths), True)
        finally:
            server.close()
            watch.terminate()
            watch.wait(timeout=30)
        expect("the watch's errors", watch.stderr.read().decode(errors="replace"), "")
    return told(failures, "overlay page: ")


if __name__ == "__main__":
    sys.exit(main())
