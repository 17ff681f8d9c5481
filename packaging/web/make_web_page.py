#!/usr/bin/python3
"""The page's release files from the built site folder: its service worker,
which caches every file of the site, and torvelin.html, the whole page in one
file (the style, the script, the program's .wasm and the sample inside), to
open straight from the disk.

Usage: make_web_page.py SITE-DIR SERVICE-WORKER-TEMPLATE OUTPUT-HTML"""

import base64
import hashlib
import json
import os
import sys

site, template, output = sys.argv[1:4]


def read(name, mode="rb"):
    with open(os.path.join(site, name), mode) as source:
        return source.read()


def replace_once(text, old, new):
    if text.count(old) != 1:
        sys.exit(f"make_web_page.py: index.html does not hold {old!r} once")
    return text.replace(old, new)


def inline_script(text):
    # Nothing in a script may end the <script> element early.
    if "</script" in text.lower():
        sys.exit("make_web_page.py: a script holds </script")
    return f"<script>{text}</script>"


files = sorted(os.path.relpath(os.path.join(top, name), site).replace(os.sep, "/")
               for top, _, names in os.walk(site) for name in names if name != "sw.js")
stamp = hashlib.sha256(b"".join(name.encode() + b"\0" + read(name) for name in files)).hexdigest()[:16]
with open(template, encoding="utf-8") as source:
    worker = source.read()
worker = worker.replace("@STAMP@", stamp).replace("@FILES@", ", ".join(json.dumps(f"./{name}") for name in
                                                                       ["", *files]))
with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as sink:
    sink.write(worker)

sample = {name[len("sample/"):]: base64.b64encode(read(name)).decode()
          for name in files if name.startswith("sample/") and name != "sample/files.txt"}
embedded = {"wasm": base64.b64encode(read("torvelin.wasm")).decode(), "sample": sample}
page = read("index.html", "r")
page = replace_once(page, '<link rel="manifest" href="manifest.webmanifest">\n', "")
page = replace_once(page, 'href="icon-32.png"',
                    f'href="data:image/png;base64,{base64.b64encode(read("icon-32.png")).decode()}"')
page = replace_once(page, '<link rel="stylesheet" href="page.css">', f"<style>\n{read('page.css', 'r')}</style>")
# The page's script reads the embedded files from their element.
embedded_json = json.dumps(embedded)
if "</" in embedded_json:
    sys.exit("make_web_page.py: the embedded files' names hold </")
page = replace_once(page, '<script src="page.js"></script>',
                    f'<script id="embedded-files" type="application/json">{embedded_json}</script>\n' +
                    inline_script(read("page.js", "r")) + "\n" + inline_script(read("torvelin.js", "r")))
with open(output, "w", encoding="utf-8") as sink:
    sink.write(page)
