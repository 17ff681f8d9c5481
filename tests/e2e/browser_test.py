#!/usr/bin/python3
"""The browser page in headless Chromium, driven through Selenium and Debian's
chromedriver as a player uses it, against the Linux program on the same game:

- the sample, served: each page on the canvas pixel for pixel as
  --save-pages saves it (the clock's row aside), its text in the page for a
  screen reader, the keyboard (Tab leaves the screen, a focused button takes
  its own Enter), axe-core finding no WCAG 2.2 AA violation before, during
  and after the run, the last page kept and the focus on the results, the
  log and the data offered as the Linux run writes them;
- the words on the log offered, for the sample, a folder without a log, one
  with a log, a failed run and a break at a prompt: what the log holds, no
  advice that could put it in place of a real one, and leaving the page
  asking first only while a folder's log has not been downloaded;
- the wrong folder picked (its parent, the tracks folder, an empty one): the
  words, no run and no log, the one folder inside that holds tracks offered;
- a failed run: the failure's words and explanation beside the screen, and
  the log offered as the old log followed by what the run appended;
- two tabs on one folder of the origin's private file system, standing in
  for a picked folder the page writes to: both reports appended; and a long
  log there, the tab closed while the report is written: the words and the
  question on leaving while it is, then, the folder opened again, the log
  whole, old or with the report, and the browser's swap file removed;
- the watch on a folder of the origin's private file system: the first
  page without its prompt, a record file written in pieces appended once
  its whole, as the Linux program appends it, the same bytes written again
  appending nothing, a record file gone shown on the status line until it
  is back, the log appended to the folder each time, the last page kept once
  q ends the watch, and where the browser cannot keep a folder open, the
  words that say so;
- a 1 GiB log: the report appended and offered, the tab's memory within
  64 MB of an empty log's run; and a log of two reports repeated, every row a
  change in each, longer than the page holds the charts for: the same bound,
  the records and the history's CSV and text offered, and words for the
  charts not made;
- torvelin.html opened from file://, with no server: the Linux pages; and
  site/index.html opened so, which cannot fetch its program: words that
  point to torvelin.html, and nothing offered that cannot work;
- the sizes of a phone and a laptop, a change of density, the letters read
  back where the screen has less than one device pixel a pixel, the page offline
  once visited, and a program that cannot load;
- with the browser's clock fixed, the page images and the log byte for byte
  those the Linux build recorded.

Usage: browser_test.py SITE-DIR SINGLE-PAGE LINUX-PROGRAM SAMPLE-GAME SERVE-SCRIPT RECORDED-DIR AXE-SCRIPT
Exits 77 (skipped) where Chromium, chromedriver or Selenium is missing.
TORVELIN_SCREENSHOTS=DIR keeps a screenshot of each step in DIR."""

import base64
import fcntl
import glob
import io
import json
import os
import pty
import re
import select
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import urllib.request

try:
    from PIL import Image, ImageChops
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
GIB = 1 << 30

site, single_page, linux_program, sample_game, serve_script, recorded, axe_script = (
    os.path.abspath(a) for a in sys.argv[1:8])
shots = os.environ.get("TORVELIN_SCREENSHOTS")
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
if not os.path.exists(axe_script):
    print(f"FAIL: no axe-core at {axe_script}: scripts/install-deps.sh installs it", file=sys.stderr)
    sys.exit(1)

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


CHARTS = ("player-best.png", "opponent-best.png", "track-record.png")


def linux_run(game):
    """The Linux program on `game`: its three pages, its log and its data."""
    pages = os.path.join(work, "linux-pages")
    subprocess.run([linux_program, "--save-pages", pages, "-C", game], input=b"\n\n\n",
                   stdout=subprocess.DEVNULL, check=True, timeout=60)
    data = {}
    for name, arguments in (("history.txt", ["--history"]), ("history.csv", ["--history", "--format", "csv"]),
                            ("records.csv", ["--records", "--format", "csv"])):
        data[name] = subprocess.run([linux_program, *arguments, "-C", game], stdout=subprocess.PIPE, check=True,
                                    timeout=60).stdout
    charts = os.path.join(work, "linux-charts")
    subprocess.run([linux_program, "--history", "--chart", charts, "-C", game], stdout=subprocess.DEVNULL, check=True,
                   timeout=60)
    for name in CHARTS:
        with open(os.path.join(charts, name), "rb") as chart:
            data[name] = chart.read()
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
    server = subprocess.Popen([serve_script, str(port)], env={**os.environ, "TORVELIN_WEB_DIR": site},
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
    for argument in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--window-size=1280,900", f"--user-data-dir={work}/profile"):
        options.add_argument(argument)
    # Chromium's sandbox cannot start as root, and only then is it given up.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    service = Service(CHROMEDRIVER)
    browser = webdriver.Chrome(service=service, options=options)
    browser.set_script_timeout(60)
    return browser, service


def wait_for(browser, script, what, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if browser.execute_script(script):
            return
        time.sleep(0.02)
    shot(browser, "timed-out")
    fail(f"no {what} within {seconds} s")


def shot(browser, name):
    if shots:
        os.makedirs(shots, exist_ok=True)
        browser.save_screenshot(os.path.join(shots, f"{name}.png"))


def script_value(browser, expression):
    return browser.execute_script(f"return {expression};")


def text_of(browser, element_id):
    return script_value(browser, f"document.getElementById('{element_id}').textContent")


def press(browser, *keys):
    ActionChains(browser).send_keys(*keys).perform()


def canvas_image(browser):
    data = script_value(browser, "document.getElementById('screen').toDataURL('image/png')")
    return Image.open(io.BytesIO(base64.b64decode(data.split(",", 1)[1]))).convert("RGB")


def differing_pixels(shown, saved, skipped_rows):
    if shown.size != saved.size:
        fail(f"the canvas is {shown.size}, the page image {saved.size}")
    width, height = saved.size
    shown_pixels, saved_pixels = shown.load(), saved.load()
    return [(x, y) for y in range(height) if (y // GLYPH_HEIGHT + 1) not in skipped_rows
            for x in range(width) if shown_pixels[x, y] != saved_pixels[x, y]]


def only_the_cursor(differing):
    """Whether the pixels that differ are one cursor: the two lines near the
    foot of one cell."""
    xs = {x for x, _ in differing}
    ys = {y for _, y in differing}
    return (len(differing) == 16 and max(xs) - min(xs) == 7 and min(xs) % 8 == 0 and
            sorted(ys) == [min(ys), min(ys) + 1] and min(ys) % GLYPH_HEIGHT == 13)


def compare_page(browser, number, saved, seconds=10):
    """The canvas comes to show the Linux page: equal but for the clock's row
    and the prompt's blinking cursor, which the page images never show."""
    deadline = time.monotonic() + seconds
    while True:
        shown = canvas_image(browser)
        differing = differing_pixels(shown, saved, CLOCK_ROWS[number])
        if not differing or only_the_cursor(differing):
            break
        if time.monotonic() >= deadline:
            shown.save(os.path.join(work, f"canvas-{number}.png"))
            fail(f"page {number}: {len(differing)} pixels differ from the Linux page, the first at "
                 f"{differing[0]} (canvas kept in {work})")
        time.sleep(0.05)
    for row in CLOCK_ROWS[number]:
        band = (0, (row - 1) * GLYPH_HEIGHT, saved.size[0], row * GLYPH_HEIGHT)
        if shown.crop(band).getbbox() is None:
            fail(f"page {number}: the clock's row is blank on the canvas")


def wait_for_page(browser, number):
    wait_for(browser, f"return window.torvelinPage.run.pageImages.length >= {number} && "
                      "window.torvelinPage.timings.firstPageDrawn !== null", f"page {number}")


def without_clock(text):
    """The log's dates and times, and the history's, masked."""
    text = re.sub(rb"\d\d-\d\d-\d{4} \d\d:\d\d:\d\d", b"MM-DD-YYYY HH:MM:SS", text)
    return re.sub(rb"\d{4}-\d\d-\d\d([ ,T])\d\d:\d\d:\d\d", rb"YYYY-MM-DD\1HH:MM:SS", text)


BYTES_AS_BASE64 = """
  const bytes = new Uint8Array(buffer);
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return btoa(text);
"""


def fetch_download(browser, selector):
    script = f"""
      const done = arguments[arguments.length - 1];
      const toText = buffer => {{ {BYTES_AS_BASE64} }};
      fetch(document.querySelector(arguments[0]).href)
        .then(response => response.arrayBuffer())
        .then(buffer => done(toText(buffer)))
        .catch(error => done('failed: ' + error));
    """
    answer = browser.execute_async_script(script, selector)
    if answer.startswith("failed"):
        fail(f"the download {selector}: {answer}")
    return base64.b64decode(answer)


def accessibility_text(browser):
    """Every name and value in the page's accessibility tree, as a screen
    reader gets them."""
    tree = browser.execute_cdp_cmd("Accessibility.getFullAXTree", {})
    texts = []
    for node in tree["nodes"]:
        for field in ("name", "value"):
            value = node.get(field, {}).get("value")
            if isinstance(value, str):
                texts.append(value)
    return "\n".join(texts)


def check_accessibility(browser, when):
    with open(axe_script, encoding="utf-8") as source:
        browser.execute_script(source.read())
    result = browser.execute_async_script("""
      const done = arguments[arguments.length - 1];
      axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa',
                                                            'wcag22aa'] } })
        .then(found => done(JSON.stringify(found.violations.map(v => ({ id: v.id, nodes: v.nodes.map(n =>
          n.html.slice(0, 120)) })))))
        .catch(error => done(JSON.stringify([{ id: 'axe failed: ' + error, nodes: [] }])));
    """)
    violations = json.loads(result)
    if violations:
        fail(f"axe-core finds WCAG 2.2 AA violations {when}: {violations}")


def open_page(browser, address, ready=True):
    browser.get(address)
    if ready:
        wait_for(browser, "return document.body.dataset.programReady === 'true';", "program")


def sample_served(browser, address, linux_pages, linux_log, linux_data):
    global scenario
    scenario = "the start page"
    open_page(browser, address + "index.html")
    shot(browser, "start")
    if script_value(browser, "performance.getEntriesByType('resource').some(e => e.name.includes('sample/'))"):
        fail("the sample is fetched before it is tried")
    if script_value(browser, "!document.getElementById('printer-panel').hidden"):
        fail("the printer panel shows before anything was printed")
    check_accessibility(browser, "on the start page")
    hooks = script_value(browser, "Object.keys(window).filter(name => /^torvelin/i.test(name))")
    if hooks != ["torvelinPage"]:
        fail(f"the page puts {hooks} on window, not its one hook for the tests")

    scenario = "the sample game, page by page"
    browser.find_element(By.ID, "try-sample").click()
    for number in (1, 2, 3):
        wait_for_page(browser, number)
        compare_page(browser, number, linux_pages[number - 1])
        if number == 1:
            shot(browser, "page-1")
            scenario = "the screen's text for a screen reader, and the keyboard"
            heard = accessibility_text(browser)
            for text in ("Best Player Lap Speeds as of", "Player One            Atlanta Motor Speedway",
                         "Press <enter> to continue..."):
                if text not in heard:
                    fail(f"the accessibility tree lacks {text!r}")
            check_accessibility(browser, "during the run")
            press(browser, Keys.TAB)
            if script_value(browser, "document.activeElement.id") == "screen":
                fail("Tab leaves the focus on the screen")
            browser.execute_script("document.getElementById('screen').focus();")
            # Printer echo on from here: page 2 goes to the panel too.
            ActionChains(browser).key_down(Keys.CONTROL).send_keys("p").key_up(Keys.CONTROL).perform()
            scenario = "the sample game, page by page"
        if number == 2:
            scenario = "a focused button takes its own Enter"
            browser.execute_script("window.print = () => { window.printedPanel = (window.printedPanel || 0) + 1; };"
                                   "document.getElementById('print-panel').focus();")
            press(browser, Keys.ENTER)
            wait_for(browser, "return window.printedPanel === 1;", "the print of the focused Print button")
            if script_value(browser, "window.printedPanel") != 1 or \
                    script_value(browser, "window.torvelinPage.run.pageImages.length") != 2:
                fail("Enter on the focused Print button did not print, or turned the page")
            scenario = "Ctrl+C copies a selection of the printer panel"
            browser.execute_script("""
              const range = document.createRange();
              range.selectNodeContents(document.getElementById('printer'));
              getSelection().removeAllRanges();
              getSelection().addRange(range);
              document.getElementById('screen').focus();
            """)
            ActionChains(browser).key_down(Keys.CONTROL).send_keys("c").key_up(Keys.CONTROL).perform()
            time.sleep(0.3)
            if script_value(browser, "document.body.dataset.runOver === 'true'") or \
                    "*Break*" in text_of(browser, "screen-text"):
                fail("Ctrl+C with the printer panel's text selected stopped the run")
            browser.execute_script("getSelection().removeAllRanges();")
            scenario = "the sample game, page by page"
        press(browser, Keys.ENTER)

    printed = text_of(browser, "printer")
    if "\nBest Opponent Lap Speeds as of " not in printed or "Best Player" in printed:
        fail(f"the printer panel holds {printed[:200]!r}")

    scenario = "the results once the run is over"
    wait_for(browser, "return document.body.dataset.dataOffered === 'true'", "end of the run")
    shot(browser, "results")
    if script_value(browser, "document.activeElement.id") != "results-title":
        fail(f"the focus is on {script_value(browser, 'document.activeElement.tagName')}, not the results")
    if "The run is over" not in text_of(browser, "status"):
        fail(f"the status line says {text_of(browser, 'status')!r}")
    if differing_pixels(canvas_image(browser), linux_pages[2], CLOCK_ROWS[3]):
        fail("the last page does not stay on the screen once the run is over")
    check_accessibility(browser, "after the run")
    web_log = fetch_download(browser, "#log-download")
    if without_clock(web_log) != without_clock(linux_log):
        with open(os.path.join(work, "web-log.txt"), "wb") as kept:
            kept.write(web_log)
        fail(f"the log differs from the Linux log (kept in {work})")
    if without_clock(web_log) == web_log:
        fail("the log holds no date and time")
    names = script_value(browser, "Array.from(document.querySelectorAll('#downloads a')).map(link => link.download)")
    if names != ["sample-torvelin.txt", "page-1.png", "page-2.png", "page-3.png", "records.csv", "history.csv",
                 "history.txt", "player-best.png", "opponent-best.png", "track-record.png"]:
        fail(f"the downloads offered are {names}")
    scenario = "the history and its charts on the page, as the Linux program makes them"
    shown_history = text_of(browser, "history-text")
    if without_clock(shown_history.encode()) != without_clock(linux_data["history.txt"]):
        fail(f"the history shown is {shown_history[:200]!r}")
    for name in CHARTS:
        figure = f"figure[data-chart='{name}']"
        caption = script_value(browser, f"document.querySelector(\"{figure} figcaption\").textContent")
        if not re.search(r"reports?.*Atlanta: latest \d+\.\d+ mph, lowest", caption):
            fail(f"the chart {name} reads {caption[:200]!r} to a screen reader")
    heard = accessibility_text(browser)
    if "Atlanta: latest 175.3291 mph" not in heard:
        fail("the charts' text is not in the accessibility tree")
    if shots:
        browser.execute_script("document.getElementById('charts').scrollIntoView();")
        shot(browser, "history-and-charts")
        browser.execute_script("window.scrollTo(0, 0);")
    scenario = "the results once the run is over"
    for name, linux_text in linux_data.items():
        web_text = fetch_download(browser, f"[id='download-{name}']")
        # A CSV the page offers is for a spreadsheet, which needs the
        # byte-order mark to read UTF-8; the Linux program's standard output
        # goes to scripts, without one.
        if name.endswith(".csv"):
            if not web_text.startswith(b"\xef\xbb\xbf"):
                fail(f"{name} offered by the page has no byte-order mark: {web_text[:20]!r}")
            web_text = web_text[3:]
        if without_clock(web_text) != without_clock(linux_text):
            fail(f"{name} differs from the Linux program's:\n{web_text[:300]!r}\n{linux_text[:300]!r}")



LEAVING_ASKS = """
  const leaving = new Event('beforeunload', { cancelable: true });
  window.dispatchEvent(leaving);
  return leaving.defaultPrevented;
"""
# The words on the log offered, for each way a player comes to it: what the
# log holds, and nothing that could put a log in place of a real one. Each
# row: the game (None for the sample), the old log, how the run ends, the
# words, words that must not be there, whether leaving asks first.
ADVICE = [
    ("the sample", None, None, "pages",
     r"^The sample game's log, sample-torvelin\.txt below, holds this report alone\. It belongs to the sample",
     r"Put it|in place of|beside tracks", False),
    ("a folder without a log", "No log", None, "pages",
     r"holds this report alone: the game folder “No log” had no log when it was picked\. Put it into the game "
     r"folder beside tracks.*if the folder has a torvelin\.txt by now, keep that one and do not replace it",
     r"in place of", True),
    ("a folder with a log", "With log", b"An earlier report\r\n", "pages",
     r"It holds the whole old log \(19 bytes\) followed by this report\. Put it into the game folder in place of "
     r"the old TORVELIN\.TXT", r"alone", True),
    ("a failed run", "Failing", b"An earlier report\r\n", "failure",
     r"the whole old log \(19 bytes\) followed by the part of this report written before the run stopped\. "
     r"Put it into the game folder in place of the old TORVELIN\.TXT", r"alone", True),
    ("a break at a prompt", "Broken", b"An earlier report\r\n", "break",
     r"the whole old log \(19 bytes\) followed by the part of this report written before the break\. "
     r"Put it into the game folder in place of the old TORVELIN\.TXT", r"alone", True),
]


def advice(browser, address):
    global scenario
    for what, folder, old_log, ending, words, unwanted, asks in ADVICE:
        scenario = f"the words on the log offered: {what}"
        if folder is None:
            open_page(browser, address + "index.html?sample")
        else:
            game = os.path.join(work, "advice", folder)
            copy_game(game)
            if old_log is not None:
                with open(os.path.join(game, "TORVELIN.TXT"), "wb") as log:
                    log.write(old_log)
            if ending == "failure":
                with open(os.path.join(game, "tracks", "dover", "records.txt"), "wb") as records:
                    records.write(b"TRKNM Record_Holder\r\n")
            open_page(browser, address + "index.html")
            browser.find_element(By.ID, "folder-input").send_keys(game)
        wait_for_page(browser, 1)
        if ending == "pages":
            for number in (1, 2, 3):
                wait_for_page(browser, number)
                press(browser, Keys.ENTER)
        else:
            if ending == "break":
                # Ctrl+C at the prompt, as a Chromebook's copy key.
                ActionChains(browser).key_down(Keys.CONTROL).send_keys("c").key_up(Keys.CONTROL).perform()
            wait_for(browser, "return document.getElementById('screen-text').textContent"
                              ".includes('Hit any key to return to system');", "the stop's key wait")
            # A key pressed before the key wait has begun is thrown away:
            # pressed again until the run is over.
            deadline = time.monotonic() + 30
            while not script_value(browser, "document.body.dataset.runOver === 'true'") and \
                    time.monotonic() < deadline:
                press(browser, "x")
                time.sleep(0.3)
        wait_for(browser, "return document.body.dataset.dataOffered === 'true';", "the end of the run")
        shot(browser, f"advice-{what.replace(' ', '-')}")
        said = text_of(browser, "log-result")
        if not re.search(words, said) or re.search(unwanted, said):
            fail(f"the page says {said!r}")
        if ending == "break":
            if "*Break*" not in text_of(browser, "screen-text") or "at a break" not in text_of(browser, "status"):
                fail(f"the break is not told: {text_of(browser, 'status')!r}")
            log = fetch_download(browser, "#log-download")
            if not log.startswith(old_log) or b"Best Player Lap Speeds" not in log or b"Best Opponent" in log:
                fail(f"the log offered after the break is not the old log and the first page's part: {log!r}")
        if browser.execute_script(LEAVING_ASKS) != asks:
            fail(f"leaving {'does not ask' if asks else 'asks'} first")
        if asks:
            browser.find_element(By.ID, "log-download").click()
            if browser.execute_script(LEAVING_ASKS):
                fail("leaving still asks once the log has been downloaded")


# The wrong folders a player picks first: each gets words that name it and
# say what to pick, and no run; the one folder inside that holds tracks is
# offered.
WRONG_FOLDERS = [
    ("its parent", "Parent", r"“Parent” holds no tracks folder.*Inside it, “Game” holds one", True),
    ("the tracks folder", "Parent/Game/tracks", r"“tracks” is the game's tracks folder itself", False),
    ("a track folder", "Parent/Game/tracks/atlanta", r"“atlanta” is the folder of one track.*two levels up", False),
    ("an empty folder", "Empty", r"is empty.*Pick the game folder: the one that holds tracks", False),
]


def wrong_folders(browser, address):
    global scenario
    games = os.path.join(work, "wrong")
    copy_game(os.path.join(games, "Parent", "Game"))
    with open(os.path.join(games, "Parent", "notes.txt"), "w") as notes:
        notes.write("not the game\n")
    os.makedirs(os.path.join(games, "Empty"))
    for what, folder, words, offers_inner in WRONG_FOLDERS:
        scenario = f"the wrong folder picked: {what}"
        open_page(browser, address + "index.html")
        browser.find_element(By.ID, "folder-input").send_keys(os.path.join(games, folder))
        wait_for(browser, "return document.body.dataset.folderRefused === 'true';", "words on the folder")
        shot(browser, f"wrong-folder-{folder.replace('/', '-')}")
        problem = text_of(browser, "folder-problem")
        if not re.search(words, problem):
            fail(f"the page says {problem!r}")
        if script_value(browser, "window.torvelinPage.run.started || document.querySelectorAll('#downloads a').length"):
            fail("a run started, or a log is offered")
        if script_value(browser, "!document.getElementById('use-inner-folder').hidden") != offers_inner:
            fail("the folder inside that holds tracks is offered where there is none, or not offered")
        if offers_inner:
            browser.find_element(By.ID, "use-inner-folder").click()
            wait_for_page(browser, 1)


def failed_run(browser, address):
    global scenario
    scenario = "a failed run: its words beside the screen, the old log with what was appended"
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
    old_log = b"An earlier report\r\n"
    with open(os.path.join(failing, "TORVELIN.TXT"), "wb") as log:
        log.write(old_log + b"\x1a\x1a")
    shutil.copytree(failing, os.path.join(work, "web-failing-game"))
    linux_page, linux_failure_log = linux_failure_in_terminal(failing)
    open_page(browser, address + "index.html")
    browser.find_element(By.ID, "folder-input").send_keys(os.path.join(work, "web-failing-game"))
    wait_for_page(browser, 1)
    compare_page(browser, 1, linux_page)
    if script_value(browser, "document.body.dataset.runOver === 'true'"):
        fail("the run ended without waiting for a key")
    press(browser, "x")
    wait_for(browser, "return document.body.dataset.dataOffered === 'true';", "end of the run after the key")
    shot(browser, "failed-run")
    words = text_of(browser, "failure-line")
    if words != "tracks/dover/records.txt: Input past end of file":
        fail(f"the failure's words are {words!r}")
    address_shown = re.search(r"address (\d{4}:\d{4})", accessibility_text(browser))
    explained = subprocess.run([linux_program, "--explain", address_shown.group(1)], stdout=subprocess.PIPE,
                               check=True).stdout.decode()
    shown = script_value(browser, "Array.from(document.querySelectorAll('#failure-explained p'), p => p.textContent)"
                                  ".join(' ')")
    if " ".join(explained.split()[len(explained.splitlines()[0].split()):]) != " ".join(shown.split()):
        fail(f"the explanation beside the screen is {shown!r}, not --explain's:\n{explained}")
    if differing_pixels(canvas_image(browser), linux_page, CLOCK_ROWS[1]):
        fail("the failure's page does not stay on the screen")
    web_log = fetch_download(browser, "#log-download")
    if not web_log.startswith(old_log) or b"\x1a" in web_log:
        fail(f"the old log's Ctrl-Z tail is not where the new text begins: {web_log[:60]!r}")
    name = script_value(browser, "document.getElementById('log-download').download")
    if name != "TORVELIN.TXT":
        fail(f"the log is offered as {name}, not under the folder's own name")
    if without_clock(web_log) != without_clock(linux_failure_log):
        fail(f"the log after the failure differs from the Linux log:\n{web_log!r}\n{linux_failure_log!r}")


# The origin's private file system stands in for a picked folder: the sample
# in Parent/Game with an old log that an editor ended with a Ctrl-Z, and a
# folder handle of it handed to the page as the directory picker hands one.
MAKE_PRIVATE_FOLDER = """
  const done = arguments[arguments.length - 1];
  (async () => {
    const root = await navigator.storage.getDirectory();
    await root.removeEntry('Parent', { recursive: true }).catch(() => {});
    const game = await (await root.getDirectoryHandle('Parent', { create: true }))
      .getDirectoryHandle('Game', { create: true });
    const write = async (directory, name, bytes) => {
      const writable = await (await directory.getFileHandle(name, { create: true })).createWritable();
      await writable.write(bytes);
      await writable.close();
    };
    const paths = (await (await fetch('sample/files.txt')).text()).split('\\n').filter(p => p !== '');
    for (const path of paths) {
      const [, track, name] = path.split('/');
      const tracks = await game.getDirectoryHandle('tracks', { create: true });
      await write(await tracks.getDirectoryHandle(track, { create: true }), name,
                  await (await fetch('sample/' + path)).arrayBuffer());
    }
    await write(game, 'torvelin.txt', 'An earlier report\\r\\n\\x1a');
  })().then(() => done('made'), error => done('failed: ' + error));
"""
OPEN_PRIVATE_FOLDER = """
  const done = arguments[arguments.length - 1];
  navigator.storage.getDirectory()
    .then(root => root.getDirectoryHandle('Parent'))
    .then(parent => arguments[0] ? parent.getDirectoryHandle(arguments[0]) : parent)
    .then(folder => { window.torvelinPage.openFolder(folder); done('opened'); }, error => done('failed: ' + error));
"""
READ_PRIVATE_LOG = f"""
  const done = arguments[arguments.length - 1];
  navigator.storage.getDirectory()
    .then(root => root.getDirectoryHandle('Parent')).then(parent => parent.getDirectoryHandle('Game'))
    .then(game => game.getFileHandle('torvelin.txt')).then(log => log.getFile()).then(file => file.arrayBuffer())
    .then(buffer => {{ {BYTES_AS_BASE64} }}).then(done, error => done('failed: ' + error));
"""


def two_tabs_on_one_folder(browser, address):
    global scenario
    scenario = "two tabs on one folder that the page writes to"
    open_page(browser, address + "index.html")
    if browser.execute_async_script(MAKE_PRIVATE_FOLDER) != "made":
        fail("the private folder could not be made")
    # The first tab picks the folder's parent and takes the folder offered.
    if browser.execute_async_script(OPEN_PRIVATE_FOLDER, "") != "opened":
        fail("the private folder could not be opened")
    wait_for(browser, "return document.body.dataset.folderRefused === 'true';", "words on the parent folder")
    browser.find_element(By.ID, "use-inner-folder").click()
    wait_for_page(browser, 1)
    first = browser.current_window_handle
    browser.switch_to.new_window("tab")
    open_page(browser, address + "index.html")
    if browser.execute_async_script(OPEN_PRIVATE_FOLDER, "Game") != "opened":
        fail("the private folder could not be opened in the second tab")
    wait_for_page(browser, 1)
    second = browser.current_window_handle
    # Both read the old log; the first appends its report, then the second.
    for tab in (first, second):
        browser.switch_to.window(tab)
        for number in (1, 2, 3):
            wait_for_page(browser, number)
            browser.execute_script("document.getElementById('screen').focus();")
            press(browser, Keys.ENTER)
        wait_for(browser, "return document.body.dataset.dataOffered === 'true';", "end of the run")
        if script_value(browser, "document.getElementById('log-download')"):
            fail("a log is offered for download where the page wrote it to the folder")
        if "is appended to torvelin.txt in the game folder Game" not in text_of(browser, "log-result"):
            fail(f"the page says {text_of(browser, 'log-result')!r}")
    browser.close()
    browser.switch_to.window(first)
    answer = browser.execute_async_script(READ_PRIVATE_LOG)
    if answer.startswith("failed"):
        fail(answer)
    log = base64.b64decode(answer)
    if not log.startswith(b"An earlier report\r\n") or b"\x1a" in log or \
            log.count(b"Best Player Lap Speeds as of") != 2:
        fail(f"the folder's log does not hold the old log and both reports: {log[:80]!r}..., "
             f"{log.count(b'Best Player Lap Speeds as of')} reports")


# A long log in the private folder: its old text, then `arguments[0]` bytes
# of spaces, written a piece at a time.
MAKE_LONG_PRIVATE_LOG = """
  const done = arguments[arguments.length - 1];
  (async () => {
    const root = await navigator.storage.getDirectory();
    const game = await (await root.getDirectoryHandle('Parent')).getDirectoryHandle('Game');
    const writable = await (await game.getFileHandle('torvelin.txt', { create: true })).createWritable();
    const piece = new Uint8Array(1 << 24).fill(32);
    for (let left = arguments[0]; left > 0; left -= piece.length) {
      await writable.write(left >= piece.length ? piece : piece.subarray(0, left));
    }
    await writable.write('An earlier report\\r\\n');
    await writable.close();
  })().then(() => done('made'), error => done('failed: ' + error));
"""
# The private folder's log: its size, its last bytes, and the names beside it.
PRIVATE_LOG_END = f"""
  const done = arguments[arguments.length - 1];
  (async () => {{
    const root = await navigator.storage.getDirectory();
    const game = await (await root.getDirectoryHandle('Parent')).getDirectoryHandle('Game');
    const names = [];
    for await (const [name] of game.entries()) names.push(name);
    const file = await (await game.getFileHandle('torvelin.txt')).getFile();
    const buffer = await file.slice(Math.max(0, file.size - 8192)).arrayBuffer();
    return JSON.stringify({{ size: file.size, names, end: (() => {{ {BYTES_AS_BASE64} }})() }});
  }})().then(done, error => done('failed: ' + error));
"""
LONG_APPEND_BYTES = 256 << 20


def long_append_with_the_tab_closed(browser, address):
    global scenario
    scenario = f"an append to a log of {LONG_APPEND_BYTES >> 20} MB, the tab closed while it is written"
    open_page(browser, address + "index.html")
    if browser.execute_async_script(MAKE_PRIVATE_FOLDER) != "made" or \
            browser.execute_async_script(MAKE_LONG_PRIVATE_LOG, LONG_APPEND_BYTES) != "made":
        fail("the private folder could not be made")
    first = browser.current_window_handle
    browser.switch_to.new_window("tab")
    open_page(browser, address + "index.html")
    if browser.execute_async_script(OPEN_PRIVATE_FOLDER, "Game") != "opened":
        fail("the private folder could not be opened")
    for number in (1, 2, 3):
        wait_for_page(browser, number)
        browser.execute_script("document.getElementById('screen').focus();")
        press(browser, Keys.ENTER)
    wait_for(browser, "return document.getElementById('status').textContent.startsWith('Writing this report');",
             "the words on the write under way")
    words = text_of(browser, "status")
    asks = browser.execute_script(LEAVING_ASKS)
    started = time.monotonic()
    browser.close()
    browser.switch_to.window(first)
    shot(browser, "long-append-tab-closed")
    if not asks:
        fail(f"leaving does not ask while the report is written; the page says {words!r}")
    if "copies the whole log" not in words or "Leaving the page now loses this report" not in words:
        fail(f"the page says {words!r} while it writes")
    # The browser drops the write once the tab is gone, and may leave its
    # copy of the log beside it, held: the folder opened again, the log is
    # whole, and the page removes the copy or says what it is.
    if browser.execute_async_script(OPEN_PRIVATE_FOLDER, "Game") != "opened":
        fail("the private folder could not be opened again")
    wait_for_page(browser, 1)
    found = json.loads(browser.execute_async_script(PRIVATE_LOG_END))
    end = base64.b64decode(found["end"])
    kept = found["size"] > LONG_APPEND_BYTES + 19 and b"Best Player Lap Speeds" in end
    untouched = found["size"] == LONG_APPEND_BYTES + 19 and end.endswith(b"An earlier report\r\n")
    swap = [name for name in found["names"] if name.endswith(".crswap")]
    print(f"an append to a log of {LONG_APPEND_BYTES >> 20} MB, its tab closed as it wrote: the log "
          f"{'with the report' if kept else 'as it was' if untouched else 'damaged'}, "
          f"{swap or 'no swap file'} left in the folder opened again")
    if not (kept or untouched):
        fail(f"the log is {found['size']} bytes, ending {end[-60:]!r}")
    said = text_of(browser, "status")
    if swap and not re.search(r"torvelin\.txt\.crswap in the game folder is the browser's copy of the log .* can "
                              r"be deleted", said):
        fail(f"the folder holds {swap}, and the page says {said!r}")


WRITE_PRIVATE_RECORD = """
  const done = arguments[arguments.length - 1];
  const [track, pieces, pause] = [arguments[0], arguments[1], arguments[2]];
  (async () => {
    const root = await navigator.storage.getDirectory();
    const tracks = await (await (await root.getDirectoryHandle('Parent')).getDirectoryHandle('Game'))
      .getDirectoryHandle('tracks');
    const directory = await tracks.getDirectoryHandle(track);
    if (pieces === null) {
      await directory.removeEntry('records.txt');
      return;
    }
    // Each piece replaces the file: the game writes it again from the start.
    for (const piece of pieces) {
      const writable = await (await directory.getFileHandle('records.txt', { create: true })).createWritable();
      await writable.write(Uint8Array.from(atob(piece), c => c.charCodeAt(0)));
      await writable.close();
      await new Promise(resolve => setTimeout(resolve, pause));
    }
  })().then(() => done('written'), error => done('failed: ' + error));
"""


def write_private_record(browser, track, record, pieces=(), pause=300):
    """Writes the record file of `track` in the private folder: its first
    `pieces` bytes counts one after the other, then the whole; or removes it
    where `record` is None."""
    parts = None if record is None else [base64.b64encode(record[:count]).decode() for count in pieces] + \
        [base64.b64encode(record).decode()]
    if browser.execute_async_script(WRITE_PRIVATE_RECORD, track, parts, pause) != "written":
        fail(f"the record file of {track} could not be written")


def reports_appended(browser):
    return int(script_value(browser, "document.body.dataset.reportsAppended || '0'"))


def watched_folder(browser, address):
    global scenario
    scenario = "the watch on a folder the page keeps open"
    open_page(browser, address + "index.html")
    browser.execute_script("window.showDirectoryPicker = undefined;")
    browser.find_element(By.ID, "watch-folder").click()
    wait_for(browser, "return document.body.dataset.watchRefused === 'true';", "words on live watching")
    if "needs a browser that can keep the game folder open" not in text_of(browser, "folder-problem"):
        fail(f"the page says {text_of(browser, 'folder-problem')!r} where it cannot keep a folder open")

    open_page(browser, address + "index.html")
    if browser.execute_async_script(MAKE_PRIVATE_FOLDER) != "made":
        fail("the private folder could not be made")
    opened = OPEN_PRIVATE_FOLDER.replace("window.torvelinPage.openFolder(folder)",
                                         "window.torvelinPage.watchFolder(folder)")
    if browser.execute_async_script(opened, "Game") != "opened":
        fail("the private folder could not be watched")
    wait_for(browser, "return document.getElementById('screen-text').textContent.includes('Best Player');",
             "the first page")
    screen = text_of(browser, "screen-text")
    if "Press <enter>" in screen or "------" not in screen:
        fail(f"the first page is not the report's without its prompt: {screen!r}")
    # The log ends with no report of these records: the start appends one.
    wait_for(browser, "return document.body.dataset.reportsAppended === '1';", "the start's report")

    game = os.path.join(work, "watched-game")
    copy_game(game)
    atlanta = os.path.join(game, "tracks", "atlanta", "records.txt")
    with open(atlanta, "rb") as file:
        record = file.read().replace(b"PLRNM Player_One", b"PLRNM Carla_Quickly")
    write_private_record(browser, "atlanta", record, (30, 70))
    wait_for(browser, "return document.body.dataset.reportsAppended === '2';", "the change's report")
    if "Carla Quickly" not in text_of(browser, "screen-text"):
        fail(f"the change is not shown: {text_of(browser, 'screen-text')!r}")
    with open(atlanta, "wb") as file:
        file.write(record)
    subprocess.run([linux_program, "-C", game], input=b"\n\n\n", stdout=subprocess.DEVNULL, check=True, timeout=60)
    with open(os.path.join(game, "torvelin.txt"), "rb") as file:
        linux_log = file.read()

    write_private_record(browser, "atlanta", record)
    write_private_record(browser, "bristol", None)
    wait_for(browser, "return document.getElementById('screen-text').textContent"
                      ".includes('tracks/bristol/records.txt: File not found');", "the status line")
    with open(os.path.join(game, "tracks", "bristol", "records.txt"), "rb") as file:
        write_private_record(browser, "bristol", file.read())
    wait_for(browser, "return !document.getElementById('screen-text').textContent.includes('File not found');",
             "the status line gone")
    time.sleep(2.5)
    if reports_appended(browser) != 2:
        fail(f"{reports_appended(browser)} reports appended where nothing the report shows changed")
    shot(browser, "watch")
    last_page = canvas_image(browser)
    browser.execute_script("document.getElementById('screen').focus();")
    press(browser, "q")
    wait_for(browser, "return document.body.dataset.dataOffered === 'true';", "the end of the watch")
    if differing_pixels(canvas_image(browser), last_page, set()):
        fail("the last page does not stay on the screen once the watch has ended")
    if "The watch has ended" not in text_of(browser, "log-result"):
        fail(f"the page says {text_of(browser, 'log-result')!r}")
    answer = browser.execute_async_script(READ_PRIVATE_LOG)
    if answer.startswith("failed"):
        fail(answer)
    log = base64.b64decode(answer)
    reports = log.split(b"******************************************************************\r\nBest Player")
    if not log.startswith(b"An earlier report\r\n") or b"\x1a" in log or len(reports) != 3:
        fail(f"the folder's log does not hold the old log and two reports: {log[:80]!r}..., {len(reports) - 1}")
    if without_clock(b"******************************************************************\r\nBest Player" +
                     reports[2]) != without_clock(linux_log):
        fail("the change's report is not the one the Linux program appends")


def renderer_memory(service):
    """The resident memory of the browser's renderers, in bytes."""
    children = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as stat:
                children.setdefault(int(stat.read().rsplit(")", 1)[1].split()[1]), []).append(int(pid))
        except OSError:
            pass
    total, todo = 0, [service.process.pid]
    while todo:
        pid = todo.pop()
        todo.extend(children.get(pid, []))
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as command, open(f"/proc/{pid}/status") as status:
                if b"--type=renderer" in command.read():
                    total += int(re.search(r"VmRSS:\s+(\d+)", status.read()).group(1)) * 1024
        except OSError:
            pass
    return total


def peak_memory_of_run(browser, service, address, game):
    """The renderers' peak memory over a run of the page on `game`, from
    the pick to the data offered, and the run's times."""
    open_page(browser, address + "index.html")
    peak = [renderer_memory(service)]
    sampling = threading.Event()

    def sample():
        while not sampling.is_set():
            peak[0] = max(peak[0], renderer_memory(service))
            time.sleep(0.05)

    sampler = threading.Thread(target=sample)
    sampler.start()
    try:
        browser.find_element(By.ID, "folder-input").send_keys(game)
        for number in (1, 2, 3):
            wait_for_page(browser, number)
            press(browser, Keys.ENTER)
        wait_for(browser, "return document.body.dataset.dataOffered === 'true';", "the data offered", 120)
    finally:
        sampling.set()
        sampler.join()
    times = script_value(browser, "window.torvelinPage.timings")
    return peak[0], times


def faster_report():
    """The Linux program's report on the sample with every lap time 7 lower:
    every row a change."""
    game = os.path.join(work, "faster-game")
    copy_game(game)
    for name in glob.glob(os.path.join(game, "tracks", "*", "records.txt")):
        with open(name, "rb") as records:
            lines = records.read().split(b"\r\n")
        lines = [line[:6] + str(int(line[6:]) - 7).encode() if line[:5] in (b"TRKTM", b"PLRTM", b"OPPTM") else line
                 for line in lines]
        with open(name, "wb") as records:
            records.write(b"\r\n".join(lines))
    subprocess.run([linux_program, "-C", game], input=b"\n\n\n", stdout=subprocess.DEVNULL, check=True, timeout=60)
    with open(os.path.join(game, "torvelin.txt"), "rb") as log:
        return log.read()


# A log of two reports, the sample's and one 7 lower in every lap time, the
# pair repeated: every report changes every row. Long enough to hold more
# changes than the page keeps to draw the charts.
LONG_HISTORY_BYTES = 50 << 20
CHANGES_CHARTED = 500_000


def long_logs(browser, service, address, linux_log):
    global scenario
    scenario = "a log of 1 GiB"
    game = os.path.join(work, "huge-game")
    copy_game(game)
    log_path = os.path.join(game, "torvelin.txt")
    open(log_path, "wb").close()
    empty_peak, _ = peak_memory_of_run(browser, service, address, game)
    gigabyte_log(browser, service, address, linux_log, game, empty_peak)
    long_history(browser, service, address, game, empty_peak)


def run_within_bound(browser, service, address, game, empty_peak, what):
    """A run on `game` whose tab's memory stays within 64 MB of an empty
    log's run, its figures printed."""
    peak, times = peak_memory_of_run(browser, service, address, game)
    grown = (peak - empty_peak) / (1 << 20)
    print(f"{what}: the renderers' peak {peak / (1 << 20):.0f} MB, {grown:+.0f} MB against an empty log's run; "
          f"first page {times['firstPageDrawn'] - times['picked']:.0f} ms after the pick, the run's end to the log "
          f"kept {times['logKept'] - times['runEnded']:.0f} ms and to the data offered "
          f"{times['dataOffered'] - times['runEnded']:.0f} ms")
    if grown > 64:
        fail(f"the tab's memory grows by {grown:.0f} MB with {what}")


def long_history(browser, service, address, game, empty_peak):
    global scenario
    scenario = f"a history of {LONG_HISTORY_BYTES >> 20} MB, two reports repeated"
    log_path = os.path.join(game, "torvelin.txt")
    with open(os.path.join(work, "linux-game", "torvelin.txt"), "rb") as log:
        pair = log.read() + faster_report()
    with open(log_path, "wb") as log:
        for _ in range(LONG_HISTORY_BYTES // len(pair) + 1):
            log.write(pair)
    try:
        run_within_bound(browser, service, address, game, empty_peak,
                         f"a {LONG_HISTORY_BYTES >> 20} MB log of two reports repeated")
        names = script_value(browser, "Array.from(document.querySelectorAll('#downloads a'), link => link.download)")
        if names[-3:] != ["records.csv", "history.csv", "history.txt"]:
            fail(f"the downloads offered are {names}")
        words = text_of(browser, "not-made")
        if not re.fullmatch(rf"the charts could not be made: the log holds more than {CHANGES_CHARTED} changes .*",
                            words):
            fail(f"the page says {words!r} of what it could not make")
        for name, least in (("history.csv", 60), ("history.txt", 50)):
            offered = script_value(browser, f"document.getElementById('download-{name}').textContent")
            if int(re.search(r"\((\d+) bytes\)", offered).group(1)) < CHANGES_CHARTED * least:
                fail(f"{offered}: not every change")
        if not text_of(browser, "history-text").endswith("history.txt above holds the whole)"):
            fail("the history shown on the page is not the first part of a long one")
    finally:
        os.remove(log_path)


def gigabyte_log(browser, service, address, linux_log, game, empty_peak):
    global scenario
    scenario = "a log of 1 GiB"
    log_path = os.path.join(game, "torvelin.txt")
    # Years of reports: here a sparse gigabyte and one report at its end.
    with open(log_path, "wb") as log:
        log.truncate(GIB)
        log.seek(GIB)
        log.write(linux_log)
    try:
        run_within_bound(browser, service, address, game, empty_peak, "a 1 GiB log")
        size = script_value(browser, "window.torvelinPage.offered.log.size")
        tail = base64.b64decode(browser.execute_async_script(f"""
          const done = arguments[arguments.length - 1];
          window.torvelinPage.offered.log.slice(arguments[0]).arrayBuffer()
            .then(buffer => {{ {BYTES_AS_BASE64} }}).then(done);
        """, GIB))
        if size != GIB + len(tail) or without_clock(tail) != without_clock(linux_log + linux_log):
            fail(f"the offered log is {size} bytes, its end {tail[:80]!r}...")
        history = fetch_download(browser, "[id='download-history.csv']")
        if len(history.splitlines()) < 2:
            fail(f"the history of the 1 GiB log is {history[:200]!r}")
    finally:
        os.remove(log_path)


def site_from_disk(browser):
    global scenario
    scenario = "site/index.html opened from the disk, which cannot fetch its program"
    open_page(browser, f"file://{site}/index.html", ready=False)
    wait_for(browser, "return document.body.dataset.programFailed === 'true';", "word of the program's failure", 15)
    shot(browser, "site-from-disk")
    offered = script_value(browser, "Array.from(document.querySelectorAll('button')).filter(b => b.offsetParent)"
                                    ".map(b => b.id)")
    if offered or "torvelin.html" not in text_of(browser, "status"):
        fail(f"the page offers {offered} and says {text_of(browser, 'status')!r}")


def single_file(browser, linux_pages):
    global scenario
    scenario = "torvelin.html opened from the disk, with no server"
    copy = os.path.join(work, "torvelin.html")
    shutil.copy(single_page, copy)
    open_page(browser, f"file://{copy}?sample")
    for number in (1, 2, 3):
        wait_for_page(browser, number)
        compare_page(browser, number, linux_pages[number - 1])
        press(browser, Keys.ENTER)
    wait_for(browser, "return document.body.dataset.runOver === 'true';", "end of the run")
    fetched = script_value(browser, "performance.getEntriesByType('resource').map(entry => entry.name)")
    if fetched:
        fail(f"the page fetched {fetched}")
    open_page(browser, f"file://{copy}")
    browser.find_element(By.ID, "folder-input").send_keys(os.path.join(work, "wrong", "Parent", "Game"))
    wait_for_page(browser, 1)


# Each size a player opens the page at: the screen fills a window narrower
# or lower than the page, keeps whole device pixels elsewhere, and leaves the
# Enter button and the screen in view.
# Each row: what, the window's width and height in CSS px, its density,
# whether it is a phone, and the least height of a text row in CSS px (a
# phone in landscape gives the screen its whole height).
SIZES = [
    ("a phone in portrait", 390, 844, 3, True, 9),
    ("a phone in landscape", 844, 390, 3, True, 12),
    ("a laptop at twice the density", 1280, 800, 2, False, 16),
]


def sizes(browser, address):
    global scenario
    for what, width, height, density, phone, least_row in SIZES:
        scenario = f"the page on {what}, {width} x {height} at {density}x"
        browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                {"width": width, "height": height, "deviceScaleFactor": density, "mobile": phone})
        browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": phone, "maxTouchPoints": 5})
        open_page(browser, address + "index.html?sample")
        wait_for_page(browser, 1)
        shot(browser, f"size-{width}x{height}")
        screen = script_value(browser, "document.getElementById('screen').getBoundingClientRect().toJSON()")
        header = script_value(browser, "document.querySelector('header').getBoundingClientRect().height")
        fit = min((width - 20) / 640, (height - header - 20) / 480)
        if screen["top"] < 0 or screen["bottom"] > height:
            fail(f"the screen is not in view: {screen}")
        if fit < 1 and min(abs(screen["width"] - (width - 20)), abs(screen["height"] - (height - header - 20))) > 1:
            fail(f"the screen is {screen['width']:.0f} x {screen['height']:.0f} CSS px: it fills the window's "
                 "width or height nowhere")
        if fit >= 1 and (screen["width"] * density) % 640 != 0:
            fail(f"the screen is {screen['width']} CSS px wide: no whole number of device pixels a pixel")
        glyph = screen["height"] / 30
        if glyph < least_row:
            fail(f"the text is {glyph:.1f} CSS px tall, the screen {screen['width']:.0f} x {screen['height']:.0f}")
        if script_value(browser, "document.scrollingElement.scrollHeight") > height:
            fail("the page scrolls: the screen does not fit below the header")
        if phone:
            enter = script_value(browser, "document.getElementById('enter-key').getBoundingClientRect().toJSON()")
            if enter["height"] == 0 or enter["top"] < 0 or enter["bottom"] > height:
                fail(f"the Enter button is not in view while the prompt waits: {enter}")
            browser.find_element(By.ID, "enter-key").click()
            wait_for_page(browser, 2)
    scenario = "a change of density without a resize"
    browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                            {"width": 1280, "height": 800, "deviceScaleFactor": 1.5, "mobile": False})
    width_now = "document.getElementById('screen').getBoundingClientRect().width"
    deadline = time.monotonic() + 5
    while abs(script_value(browser, width_now) * 1.5 - 1280) >= 1 and time.monotonic() < deadline:
        time.sleep(0.05)
    if abs(script_value(browser, width_now) * 1.5 - 1280) >= 1:
        fail(f"the screen is {script_value(browser, width_now)} CSS px wide at 1.5 device pixels a CSS px, not "
             "two device pixels a pixel")
    browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})


# Windows that give the screen less than one device pixel a pixel: a
# 600 x 700 window at 1x, and half of a 1280-wide screen at 1.25x.
BELOW_ONE_DEVICE_PIXEL = [(600, 700, 1), (512, 700, 1.25)]


def glyph_distance(shown, expected):
    """The squared difference of two grey crops of one size."""
    difference = ImageChops.difference(shown, expected)
    return sum(value * value * count for value, count in enumerate(difference.histogram()))


def letters_read_back(browser, linux_page):
    """The letters of the track rows on the screen as shown, each read as the
    letter whose glyph, scaled down as the screen is, comes nearest to what
    is shown in its place; and the rows' text."""
    screen = script_value(browser, "document.getElementById('screen').getBoundingClientRect().toJSON()")
    density = script_value(browser, "window.devicePixelRatio")
    shown = Image.open(io.BytesIO(browser.get_screenshot_as_png())).convert("L").crop(
        tuple(round(screen[side] * density) for side in ("left", "top", "right", "bottom")))
    width, height = shown.size
    scale_x, scale_y = width / 640, height / 480
    text_rows = text_of(browser, "screen-text").split("\n")
    reference = linux_page.convert("L")
    rows = [row for row, text in enumerate(text_rows) if text.startswith("Player One ")]
    glyphs = {}
    for row in rows:
        for column, letter in enumerate(text_rows[row]):
            glyphs.setdefault(letter, reference.crop((column * 8, row * 16, column * 8 + 8, row * 16 + 16)))
    read = []
    for row in rows:
        letters = ""
        for column, letter in enumerate(text_rows[row]):
            if letter == " ":
                letters += letter
                continue
            # The letter's place on the screen, and two device pixels around.
            box = (max(0, round(column * 8 * scale_x) - 2), max(0, round(row * 16 * scale_y) - 2),
                   min(width, round((column + 1) * 8 * scale_x) + 2), min(height, round((row + 1) * 16 * scale_y) + 2))
            place = shown.crop(box)

            def as_shown(candidate):
                page = reference.copy()
                page.paste(glyphs[candidate], (column * 8, row * 16))
                return page.resize(place.size, Image.BILINEAR,
                                   box=(box[0] / scale_x, box[1] / scale_y, box[2] / scale_x, box[3] / scale_y))

            letters += min(glyphs, key=lambda candidate: glyph_distance(place, as_shown(candidate)))
        read.append(letters)
    return read, [text_rows[row] for row in rows]


def below_one_device_pixel(browser, address, linux_pages):
    global scenario
    for width, height, density in BELOW_ONE_DEVICE_PIXEL:
        scenario = f"letters below one device pixel a pixel: {width} x {height} at {density}x"
        browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                {"width": width, "height": height, "deviceScaleFactor": density, "mobile": False})
        open_page(browser, address + "index.html?sample")
        wait_for_page(browser, 1)
        shot(browser, f"below-one-pixel-{width}x{height}")
        read, rows = letters_read_back(browser, linux_pages[0])
        misread = [(shown, text) for shown, text in zip(read, rows) if shown != text]
        if misread:
            fail(f"{len(misread)} rows read back wrong, such as {misread[0][0]!r} for {misread[0][1]!r}")
    browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def program_cannot_load(browser, address):
    global scenario
    scenario = "a program that cannot load says so"
    browser.execute_cdp_cmd("Network.enable", {})
    browser.execute_cdp_cmd("Network.setBlockedURLs", {"urls": ["*torvelin.wasm"]})
    open_page(browser, address + "index.html?sample", ready=False)
    wait_for(browser, "return document.body.dataset.programFailed === 'true';", "word of the program's failure", 15)
    shot(browser, "program-cannot-load")
    if "could not be started" not in text_of(browser, "status"):
        fail(f"the status line says {text_of(browser, 'status')!r}")
    browser.execute_cdp_cmd("Network.setBlockedURLs", {"urls": []})


def offline(browser, address, server):
    global scenario
    scenario = "the page offline once it has been visited"
    open_page(browser, address + "index.html")
    wait_for(browser, "return navigator.serviceWorker.controller !== null;", "the service worker", 30)
    server.terminate()
    server.wait()
    open_page(browser, address + "index.html?sample")
    wait_for_page(browser, 1)


def fixed_clock(browser, address):
    global scenario
    scenario = "the browser's clock fixed: the recorded pages and log, byte for byte"
    browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FIXED_CLOCK})
    open_page(browser, address + "index.html?sample")
    for number in (1, 2, 3):
        wait_for_page(browser, number)
        press(browser, Keys.ENTER)
    wait_for(browser, "return document.body.dataset.runOver === 'true';", "end of the run")
    for number in (1, 2, 3):
        with open(os.path.join(recorded, f"complete-page-{number}.png"), "rb") as image:
            if fetch_download(browser, f"a[download='page-{number}.png']") != image.read():
                fail(f"page-{number}.png is not the recorded complete-page-{number}.png byte for byte")
    with open(os.path.join(recorded, "complete-log.txt"), "rb") as log:
        if fetch_download(browser, "#log-download") != log.read():
            fail("the log is not the recorded complete-log.txt byte for byte")


def main():
    game = os.path.join(work, "linux-game")
    copy_game(game)
    linux_pages, linux_log, linux_data = linux_run(game)
    server, address = serve()
    browser, service = open_browser()
    try:
        program_cannot_load(browser, address)
        sample_served(browser, address, linux_pages, linux_log, linux_data)
        advice(browser, address)
        wrong_folders(browser, address)
        failed_run(browser, address)
        two_tabs_on_one_folder(browser, address)
        long_append_with_the_tab_closed(browser, address)
        watched_folder(browser, address)
        long_logs(browser, service, address, linux_log)
        single_file(browser, linux_pages)
        site_from_disk(browser)
        sizes(browser, address)
        below_one_device_pixel(browser, address, linux_pages)
        fixed_clock(browser, address)
        offline(browser, address, server)
    finally:
        browser.quit()
        server.terminate()
        server.wait()
    shutil.rmtree(work, ignore_errors=True)
    print("the page's runs match the Linux runs")


main()
