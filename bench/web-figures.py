#!/usr/bin/python3
"""The browser page's figures, in headless Chromium (Selenium and Debian's
chromedriver), after cmake --preset web && cmake --build --preset web and the
default preset's build:

- the .wasm's size, as served and gzip-compressed (level 9);
- from the sample game picked (its button clicked on a page already loaded)
  to page 1 drawn on the canvas, the median of RUNS fresh page loads;
- a whole run with its three answers typed ahead, from the program's start
  to its end, against the Linux program's run of the same game with the
  same answers on standard input, saving its pages (the page encodes them
  too) and without.

Usage: bench/web-figures.py [RUNS]   (default 15)"""

import gzip
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
page_dir = os.path.join(root, "build/web/site")
linux_program = os.path.join(root, "build/default/torvelin")
sample = os.path.join(root, "examples/game")
runs = int(sys.argv[1]) if len(sys.argv) > 1 else 15
work = tempfile.mkdtemp()

# Three Enters queued before the program starts, as keys typed ahead.
TYPE_AHEAD = """
  const start = Module.callMain;
  Module.callMain = args => {
    const text = 'Enter';
    const length = Module.lengthBytesUTF8(text) + 1;
    const pointer = Module._malloc(length);
    Module.stringToUTF8(text, pointer, length);
    for (let i = 0; i < 3; i++) Module._torvelin_key_down(pointer, pointer, 0, 0);
    Module._free(pointer);
    return start(args);
  };
"""


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for(browser, script, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if browser.execute_script(script):
            return
        time.sleep(0.005)
    raise RuntimeError(f"timed out waiting for: {script}")


def browser_figures(address):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", f"--user-data-dir={work}/profile"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    first_page, whole_run = [], []
    try:
        for _ in range(runs):
            browser.get(address + "index.html")
            wait_for(browser, "return document.body.dataset.programReady === 'true';")
            browser.execute_script("document.getElementById('try-sample').click();")
            wait_for(browser, "return window.torvelinPage.timings.firstPageDrawn !== null;")
            timings = browser.execute_script("return window.torvelinPage.timings;")
            first_page.append(timings["firstPageDrawn"] - timings["picked"])

            browser.get(address + "index.html")
            wait_for(browser, "return document.body.dataset.programReady === 'true';")
            browser.execute_script(TYPE_AHEAD + "document.getElementById('try-sample').click();")
            wait_for(browser, "return document.body.dataset.runOver === 'true';")
            timings = browser.execute_script("return window.torvelinPage.timings;")
            whole_run.append(timings["runEnded"] - timings["runStarted"])
    finally:
        browser.quit()
    return statistics.median(first_page), statistics.median(whole_run)


def linux_run_ms(save_pages):
    times = []
    for i in range(runs * 2):
        game = os.path.join(work, f"game-{save_pages}-{i}")
        shutil.copytree(os.path.join(sample, "tracks"), os.path.join(game, "tracks"))  # no log left there
        command = [linux_program, "-C", game]
        if save_pages:
            command[1:1] = ["--save-pages", os.path.join(work, f"pages-{i}")]
        start = time.perf_counter()
        subprocess.run(command, input=b"\n\n\n", stdout=subprocess.DEVNULL, check=True)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


def main():
    with open(os.path.join(page_dir, "torvelin.wasm"), "rb") as wasm:
        module = wasm.read()
    print(f"torvelin.wasm: {len(module)} bytes, {len(gzip.compress(module, 9))} gzip-compressed")
    with open(os.path.join(page_dir, "torvelin.js"), "rb") as loader:
        script = loader.read()
    print(f"torvelin.js: {len(script)} bytes, {len(gzip.compress(script, 9))} gzip-compressed")

    port = free_port()
    server = subprocess.Popen([os.path.join(root, "scripts/serve-web.sh"), str(port)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.5)
        first_page, whole_run = browser_figures(f"http://127.0.0.1:{port}/")
    finally:
        server.terminate()
        server.wait()
    print(f"sample picked to page 1 drawn: {first_page:.1f} ms (median of {runs})")
    linux_saving = linux_run_ms(True)
    linux_plain = linux_run_ms(False)
    print(f"whole run, answers typed ahead: page {whole_run:.1f} ms; Linux --save-pages {linux_saving:.2f} ms, "
          f"Linux redirected {linux_plain:.2f} ms (medians)")
    print(f"ratio page / Linux --save-pages: {whole_run / linux_saving:.1f}; "
          f"page / Linux redirected: {whole_run / linux_plain:.1f}")
    shutil.rmtree(work, ignore_errors=True)


main()
