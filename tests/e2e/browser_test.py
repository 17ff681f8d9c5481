#!/usr/bin/python3
"""The browser page in headless Chromium, driven through Selenium and Debian's
chromedriver, against the Linux program on the same game: each page on the
canvas pixel for pixel as --save-pages saves it, the clock's header row
aside, and the log offered at the end byte for byte as the Linux run writes
it, the date and time aside; a failure in a picked folder as the terminal
shows it, with its key wait; and, with the browser's clock fixed, the page
images and the log byte for byte those the Linux build recorded.

Usage: browser_test.py PAGE-DIRECTORY LINUX-PROGRAM SAMPLE-GAME SERVE-SCRIPT RECORDED-DIR
Exits 77 (skipped) where Chromium, chromedriver or Selenium is missing."""

import base64
import fcntl
import glob
import io
import os
import pty
import re
import select
import struct
import termios
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

try:
    from PIL import Image
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError as missing:
    print(f"SKIPPED: {missing}; this test did not run", file=sys.stderr)
    sys.exit(77)

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
GLYPH_HEIGHT = 16
# The text rows that show the clock on each page: the header of the two
# sections dated as of the run.
CLOCK_ROWS = {1: {2}, 2: {2}, 3: set()}

page_dir, linux_program, sample_game, serve_script, recorded = (os.path.abspath(a) for a in sys.argv[1:6])
# The fixed clock of the recorded run: 24 December 2026, 01:02:03.45.
FIXED_CLOCK = """
  (() => {
    const fixed = new Date(2026, 11, 24, 1, 2, 3, 450).getTime();
    const SystemDate = Date;
    class FixedDate extends SystemDate {
      constructor(...given) { super(...(given.length > 0 ? given : [fixed])); }
      static now() { return fixed; }
    }
    window.Date = FixedDate;
  })();
"""
for needed in (CHROMIUM, CHROMEDRIVER, linux_program):
    if not os.access(needed, os.X_OK):
        print(f"SKIPPED: {needed} is missing; this test did not run", file=sys.stderr)
        sys.exit(77)

work = tempfile.mkdtemp()
scenario = "start"


def fail(why):
    print(f"FAIL [{scenario}]: {why}", file=sys.stderr)
    sys.exit(1)


def copy_game(to):
    """A game of the sample's sixteen record files alone: whatever a run left
    beside them in the sample (a log, saved pages) is no part of the test."""
    names = glob.glob(os.path.join(sample_game, "tracks", "*", "records.txt"))
    if len(names) != 16:
        fail(f"the sample game {sample_game} has {len(names)} record files, not 16")
    for name in names:
        copy = os.path.join(to, os.path.relpath(name, sample_game))
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        shutil.copyfile(name, copy)


def linux_run():
    """The Linux program on a copy of the game: its three pages and its log."""
    game = os.path.join(work, "linux-game")
    copy_game(game)
    pages = os.path.join(work, "linux-pages")
    subprocess.run([linux_program, "--save-pages", pages, "-C", game], input=b"\n\n\n",
                   stdout=subprocess.DEVNULL, check=True, timeout=60)
    data = {}
    for name, arguments in (("history.txt", ["--history"]), ("history.csv", ["--history", "--format", "csv"]),
                            ("records.csv", ["--records", "--format", "csv"])):
        data[name] = subprocess.run([linux_program, *arguments, "-C", game], stdout=subprocess.PIPE, check=True,
                                    timeout=60).stdout
    with open(os.path.join(game, "torvelin.txt"), "rb") as log:
        return ([Image.open(os.path.join(pages, f"page-{n}.png")).convert("RGB") for n in (1, 2, 3)], log.read(),
                data)


def linux_failure_in_terminal(game):
    """The Linux program in a terminal of 80 x 30 on a game it fails on: the
    failure's page as it saves it, once its key wait has begun, and the log."""
    pages = os.path.join(work, "linux-failure-pages")
    pid, terminal = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm"
        os.execv(linux_program, [linux_program, "--save-pages", pages, "-C", game])
    fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 80, 0, 0))
    page = os.path.join(pages, "page-1.png")
    deadline = time.monotonic() + 30
    while not os.path.exists(page) and time.monotonic() < deadline:
        if select.select([terminal], [], [], 0.05)[0]:
            os.read(terminal, 65536)
    # A key pressed before the key wait has begun is thrown away: pressed
    # again until the program ends.
    deadline = time.monotonic() + 30
    ended = False
    while not ended and time.monotonic() < deadline:
        time.sleep(0.5)
        try:
            os.write(terminal, b"\r")
        except OSError:
            pass  # the terminal is gone with the program
        while select.select([terminal], [], [], 0.1)[0]:
            try:
                if not os.read(terminal, 65536):
                    break
            except OSError:
                break
        ended = os.waitpid(pid, os.WNOHANG)[0] == pid
    if not ended:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        fail("the Linux program did not end after its failure's key")
    if not os.path.exists(page):
        fail("the Linux program saved no page of its failure")
    with open(os.path.join(game, "TORVELIN.TXT"), "rb") as log:
        return Image.open(page).convert("RGB"), log.read()


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def serve():
    port = free_port()
    server = subprocess.Popen([serve_script, str(port)], env={**os.environ, "TORVELIN_WEB_DIR": page_dir},
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    address = f"http://127.0.0.1:{port}/"
    for _ in range(100):
        try:
            urllib.request.urlopen(address, timeout=1).close()
            return server, address
        except OSError:
            time.sleep(0.05)
    server.kill()
    fail("the page server did not start")


def open_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", f"--user-data-dir={work}/profile"):
        options.add_argument(argument)
    # Chromium's sandbox cannot start as root, and only then is it given up.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


def wait_for(browser, script, what, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if browser.execute_script(script):
            return
        time.sleep(0.02)
    fail(f"no {what} within {seconds} s")


def canvas_image(browser):
    data = browser.execute_script("return document.getElementById('screen').toDataURL('image/png');")
    return Image.open(io.BytesIO(base64.b64decode(data.split(",", 1)[1]))).convert("RGB")


def differing_pixels(shown, saved, skipped_rows):
    if shown.size != saved.size:
        fail(f"the canvas is {shown.size}, the page image {saved.size}")
    width, height = saved.size
    shown_pixels, saved_pixels = shown.load(), saved.load()
    return [(x, y) for y in range(height) if (y // GLYPH_HEIGHT + 1) not in skipped_rows
            for x in range(width) if shown_pixels[x, y] != saved_pixels[x, y]]


def compare_page(browser, number, saved):
    """The canvas against the Linux page: equal but for the clock's row and
    the prompt's blinking cursor, which the page images never show."""
    shown = canvas_image(browser)
    differing = differing_pixels(shown, saved, CLOCK_ROWS[number])
    if differing:
        xs = {x for x, _ in differing}
        ys = {y for _, y in differing}
        cursor = (len(differing) == 16 and max(xs) - min(xs) == 7 and min(xs) % 8 == 0 and
                  sorted(ys) == [min(ys), min(ys) + 1] and min(ys) % GLYPH_HEIGHT == 13)
        if not cursor:
            shown.save(os.path.join(work, f"canvas-{number}.png"))
            fail(f"page {number}: {len(differing)} pixels differ from the Linux page, the first at "
                 f"{differing[0]} (canvas kept in {work})")
    for row in CLOCK_ROWS[number]:
        band = (0, (row - 1) * GLYPH_HEIGHT, saved.size[0], row * GLYPH_HEIGHT)
        if shown.crop(band).getbbox() is None:
            fail(f"page {number}: the clock's row is blank on the canvas")


def without_clock(text):
    """The log's dates and times, and the history's, masked."""
    text = re.sub(rb"\d\d-\d\d-\d{4} \d\d:\d\d:\d\d", b"MM-DD-YYYY HH:MM:SS", text)
    return re.sub(rb"\d{4}-\d\d-\d\d([ ,T])\d\d:\d\d:\d\d", rb"YYYY-MM-DD\1HH:MM:SS", text)


def fetch_download(browser, selector):
    script = """
      const done = arguments[arguments.length - 1];
      fetch(document.querySelector(arguments[0]).href)
        .then(response => response.arrayBuffer())
        .then(buffer => {
          let text = '';
          for (const byte of new Uint8Array(buffer)) text += String.fromCharCode(byte);
          done(btoa(text));
        })
        .catch(error => done('failed: ' + error));
    """
    answer = browser.execute_async_script(script, selector)
    if answer.startswith("failed"):
        fail(f"the download {selector}: {answer}")
    return base64.b64decode(answer)


def main():
    global scenario
    linux_pages, linux_log, linux_data = linux_run()
    server, address = serve()
    browser = open_browser()
    try:
        browser.set_script_timeout(30)
        scenario = "the sample game, page by page"
        browser.get(address + "index.html?sample")
        for number in (1, 2, 3):
            wait_for(browser, f"return window.torvelinRun && window.torvelinRun.pageImages.length >= {number} && "
                              "window.torvelinTimings.firstPageDrawn !== null", f"page {number}")
            # The prompt's page is drawn at once after it is offered.
            time.sleep(0.1)
            compare_page(browser, number, linux_pages[number - 1])
            if number == 1:
                # Printer echo on from here: page 2 goes to the panel too.
                ActionChains(browser).key_down(Keys.CONTROL).send_keys("p").key_up(Keys.CONTROL).perform()
            ActionChains(browser).send_keys(Keys.ENTER).perform()

        printed = browser.execute_script("return document.getElementById('printer').textContent;")
        if "\nBest Opponent Lap Speeds as of " not in printed or "Best Player" in printed:
            fail(f"the printer panel holds {printed[:200]!r}")

        scenario = "the log offered once the run is over"
        wait_for(browser, "return document.body.dataset.runOver === 'true'", "end of the run")
        web_log = fetch_download(browser, "#log-download")
        if without_clock(web_log) != without_clock(linux_log):
            with open(os.path.join(work, "web-log.txt"), "wb") as kept:
                kept.write(web_log)
            fail(f"the log differs from the Linux log (kept in {work})")
        if without_clock(web_log) == web_log:
            fail("the log holds no date and time")
        names = browser.execute_script(
            "return Array.from(document.querySelectorAll('#downloads a')).map(link => link.download);")
        if names != ["torvelin.txt", "page-1.png", "page-2.png", "page-3.png", "history.txt", "history.csv",
                     "records.csv"]:
            fail(f"the downloads offered are {names}")
        scenario = "the records and the history offered beside the log"
        for name, linux_text in linux_data.items():
            web_text = fetch_download(browser, f"[id='download-{name}']")
            if without_clock(web_text) != without_clock(linux_text):
                fail(f"{name} differs from the Linux program's:\n{web_text[:300]!r}\n{linux_text[:300]!r}")
        screen_after = canvas_image(browser)
        if screen_after.getbbox() is not None:
            fail("the screen is not blank once the run is over")

        scenario = "a failure in a picked folder, as the terminal shows it"
        failing = os.path.join(work, "failing-game")
        copy_game(failing)
        # Dover's file ends after three of its nine lines.
        dover = os.path.join(failing, "tracks", "dover", "records.txt")
        with open(dover, "rb") as records:
            first_lines = b"".join(records.readlines()[:3])
        with open(dover, "wb") as records:
            records.write(first_lines)
        # An old log whose text ends at a Ctrl-Z, as an old editor leaves it:
        # the new text goes in its place.
        with open(os.path.join(failing, "TORVELIN.TXT"), "wb") as old_log:
            old_log.write(b"An earlier report\r\n\x1a\x1a")
        shutil.copytree(failing, os.path.join(work, "web-failing-game"))
        linux_page, linux_failure_log = linux_failure_in_terminal(failing)
        browser.get(address + "index.html")
        wait_for(browser, "return document.body.dataset.programReady === 'true';", "program")
        browser.find_element(By.ID, "folder-input").send_keys(os.path.join(work, "web-failing-game"))
        wait_for(browser, "return window.torvelinRun.pageImages.length >= 1 && "
                          "window.torvelinTimings.firstPageDrawn !== null", "the failure's page")
        time.sleep(0.1)
        compare_page(browser, 1, linux_page)
        if browser.execute_script("return document.body.dataset.runOver === 'true';"):
            fail("the run ended without waiting for a key")
        ActionChains(browser).send_keys("x").perform()
        wait_for(browser, "return document.body.dataset.runOver === 'true';", "end of the run after the key")
        web_log = fetch_download(browser, "#log-download")
        if not web_log.startswith(b"An earlier report\r\n") or b"\x1a" in web_log:
            fail(f"the old log's Ctrl-Z tail is not where the new text begins: {web_log[:60]!r}")
        name = browser.execute_script("return document.getElementById('log-download').download;")
        if name != "TORVELIN.TXT":
            fail(f"the log is offered as {name}, not under the folder's own name")
        if without_clock(web_log) != without_clock(linux_failure_log):
            fail(f"the log after the failure differs from the Linux log:\n{web_log!r}\n{linux_failure_log!r}")

        scenario = "the browser's clock fixed: the recorded pages and log, byte for byte"
        browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FIXED_CLOCK})
        browser.get(address + "index.html?sample")
        for number in (1, 2, 3):
            wait_for(browser, f"return window.torvelinRun.pageImages.length >= {number};", f"page {number}")
            ActionChains(browser).send_keys(Keys.ENTER).perform()
        wait_for(browser, "return document.body.dataset.runOver === 'true';", "end of the run")
        for number in (1, 2, 3):
            with open(os.path.join(recorded, f"complete-page-{number}.png"), "rb") as image:
                if fetch_download(browser, f"a[download='page-{number}.png']") != image.read():
                    fail(f"page-{number}.png is not the recorded complete-page-{number}.png byte for byte")
        with open(os.path.join(recorded, "complete-log.txt"), "rb") as log:
            if fetch_download(browser, "#log-download") != log.read():
                fail("the log is not the recorded complete-log.txt byte for byte")
    finally:
        browser.quit()
        server.terminate()
        server.wait()
    shutil.rmtree(work, ignore_errors=True)
    print("the page's run matches the Linux run")


main()
