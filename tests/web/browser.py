"""Headless Chromium driven by Selenium, for the page's tests, its benchmark
and its screenshots: a fresh profile each time, a desktop window or a
phone's screen, and everything the page does wrong collected (script
errors, policy violations, console errors, any request beyond the page's
own file); the accessibility audit run inside the page.

Run by Debian's /usr/bin/python3, which sees Debian's python3-selenium."""
import json
import os
import pathlib
import shutil
import tempfile

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# Installed from the npm registry by scripts/install-deps.sh.
AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "node_modules", "axe-core",
                   "axe.min.js")
# A phone's screen in CSS pixels; a desktop window cannot be made this narrow.
PHONE = (390, 844)

# Runs before any script of the page. Scripts given through DevTools are not
# subject to the page's policy, so this sees the page's violations without
# adding any of its own.
WATCH = """
window.__problems = [];
addEventListener("error", (e) => __problems.push("script error: " + e.message), true);
addEventListener("unhandledrejection", (e) => __problems.push("unhandled rejection: " + e.reason));
document.addEventListener("securitypolicyviolation",
    (e) => __problems.push("policy violation: " + e.violatedDirective + " " + e.blockedURI));
// The module's exports, for tests that ask the core directly: the page's
// script is one closed function and shares none of its names.
{
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiate = async (...given) => {
        const made = await instantiate.apply(WebAssembly, given);
        window.__core = made.instance.exports;
        return made;
    };
}
"""


# Any request for one of these, from anywhere in the browser, fails a test.
NETWORK_SCHEMES = ("http:", "https:", "ws:", "wss:", "ftp:")


class PageFailure(AssertionError):
    pass


class Browser:
    def __init__(self, language="en-US", size=(1000, 1400), phone=False, scale=1, downloads=None, screen=None,
                 dark=False):
        """`screen`: (width, height, mobile) in CSS pixels, a screen of any
        size; a desktop at 200% zoom is half its window's width at scale 2.
        `dark`: the device set to dark colours."""
        self.profile = tempfile.mkdtemp(prefix="quillmere-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ["--headless=new", "--disable-gpu", "--disable-background-networking",
                         "--disable-component-update", "--disable-sync", "--no-first-run",
                         "--user-data-dir=" + self.profile, "--lang=" + language,
                         "--window-size=%d,%d" % size]:
            options.add_argument(argument)
        if os.geteuid() == 0:
            # Chromium's sandbox refuses to run as root.
            options.add_argument("--no-sandbox")
        options.add_experimental_option("prefs", {"intl.accept_languages": language})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH})
        self.driver.set_script_timeout(300)
        self.downloads, self.language = downloads, language
        if phone and screen is None:
            screen = PHONE + (True,)
        self.phone = bool(screen and screen[2])
        if screen:
            width, height, mobile = screen
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
            if mobile:
                self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True})
        if dark:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        if downloads:
            self.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {
                "behavior": "allow", "downloadPath": downloads})
        self.page_url = None
        self.console = []
        self.requests = []

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def open(self, path):
        self.page_url = pathlib.Path(path).resolve().as_uri()
        self.driver.get(self.page_url)
        self.wait_for("document.getElementById('output').getAttribute('aria-busy') === 'false'",
                      "the page to start")

    def run(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def run_async(self, script, *arguments):
        """Runs `script` with `done` bound to the callback that returns its result."""
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];\n" + script, *arguments)

    def wait_for(self, condition, what, timeout=60):
        try:
            WebDriverWait(self.driver, timeout).until(
                lambda driver: driver.execute_script("return " + condition))
        except TimeoutException:
            raise PageFailure("timed out waiting for %s\n%s" % (what, self.transcript()))

    def collect_logs(self):
        for entry in self.driver.get_log("browser"):
            self.console.append("%s %s" % (entry["level"], entry["message"]))
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                params = message["params"]
                self.requests.append((params.get("documentURL", ""), params["request"]["url"]))

    def problems(self):
        """Script errors, policy violations, console warnings and errors, and
        every request for anything but the page itself."""
        self.collect_logs()
        found = list(self.run("return window.__problems || []"))
        found += [line for line in self.console if not line.startswith(("INFO", "DEBUG"))]
        found += ["request: %s (from %s)" % (url, document) for document, url in self.requests
                  if (document == self.page_url and url != self.page_url)
                  or url.startswith(NETWORK_SCHEMES)]
        return found

    def audit(self):
        """The WCAG 2.2 A and AA rules and the best practices of axe-core, run
        in the page as it is now: one line per rule broken, with the elements
        that break it."""
        if not self.run("return typeof axe === 'object'"):
            with open(AXE, encoding="utf-8") as file:
                self.run(file.read())
        return self.run_async("""
            axe.run(document, {runOnly: {type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa", "best-practice"]}})
                .then((result) => done(result.violations.map((rule) => rule.id + ": " + rule.help + ": " +
                    rule.nodes.map((node) => node.target.join(" ")).join(", "))),
                      (error) => done(["axe-core failed: " + error]));""")

    def transcript(self):
        """The browser's console and the page's own problems, for a failure."""
        try:
            self.collect_logs()
            own = self.run("return window.__problems || []")
        except Exception as error:  # the page itself may be gone
            own = ["(page unreachable: %s)" % error]
        lines = ["browser console:"] + ["  " + line for line in self.console or ["(empty)"]]
        lines += ["page problems:"] + ["  " + line for line in own or ["(none)"]]
        lines += ["requests of the page:"] + ["  " + url for document, url in self.requests
                                              if document == self.page_url]
        return "\n".join(lines)
