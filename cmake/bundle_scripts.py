#!/usr/bin/python3
"""One classic script from the page's ES modules, for a page that must run
from file:// too, where a browser loads no module: each module in a function
of its own, after the modules it imports, its exports handed on as an object.

The modules keep to a plain form, checked here: `import { a, b as c } from
'./path.js';` at the top level, and `export` only before a top-level
`function`, `async function`, `const` or `class`, whose bindings are never
reassigned. Anything else is refused with the file and line.

Usage: bundle_scripts.py SOURCE-ROOT ENTRY-MODULE OUTPUT-SCRIPT"""

import os
import re
import sys

root, entry, output = (os.path.abspath(a) for a in sys.argv[1:4])
IMPORT = re.compile(r"^import\s*\{([^}]*)\}\s*from\s*'([^']+)';[ \t]*$", re.M)
EXPORT = re.compile(r"^export (?:async function\*? |function\*? |const |class )(\w+)", re.M)
OTHER = re.compile(r"^\s*(?:import|export)\b.*$", re.M)


def refuse(path, text, at, why):
    line = text.count("\n", 0, at) + 1
    sys.exit(f"bundle_scripts.py: {os.path.relpath(path, root)}:{line}: {why}")


def name_of(path):
    return os.path.relpath(path, root).replace(os.sep, "/")


modules = {}  # path -> its text, made into a function's body
order = []


def bring(path, importers):
    if path in importers:
        sys.exit(f"bundle_scripts.py: modules import one another: {' -> '.join(map(name_of, importers + [path]))}")
    if path in modules:
        return
    with open(path, encoding="utf-8") as source:
        text = source.read()
    imports = []
    for found in IMPORT.finditer(text):
        target = os.path.normpath(os.path.join(os.path.dirname(path), found.group(2)))
        if not found.group(2).startswith(".") or not os.path.isfile(target):
            refuse(path, text, found.start(), f"no module {found.group(2)}")
        bindings = []
        for binding in filter(None, (part.strip() for part in found.group(1).split(","))):
            named = re.fullmatch(r"(\w+)(?:\s+as\s+(\w+))?", binding)
            if not named:
                refuse(path, text, found.start(), f"an import of the plain form only: {binding!r}")
            bindings.append(named.group(1) + (f": {named.group(2)}" if named.group(2) else ""))
        imports.append((found, target, bindings))
        bring(target, importers + [path])
    exports = EXPORT.findall(text)
    if re.search(r"^export let\b", text, re.M):
        refuse(path, text, re.search(r"^export let\b", text, re.M).start(), "an export is never reassigned")
    body = text
    for found, target, bindings in reversed(imports):
        body = body[:found.start()] + f"const {{ {', '.join(bindings)} }} = modules[{name_of(target)!r}];" + \
            body[found.end():]
    body = EXPORT.sub(lambda m: m.group(0)[len("export "):], body)
    stray = OTHER.search(body)
    if stray:
        refuse(path, text, text.find(stray.group(0).strip()), f"an import or export of the plain form only")
    modules[path] = body.rstrip("\n") + f"\nreturn {{ {', '.join(exports)} }};\n"
    order.append(path)


bring(entry, [])
parts = [f"// {name_of(entry)} and the modules it imports, made one script by cmake/bundle_scripts.py.\n",
         "(() => {\n'use strict';\nconst modules = {};\n"]
for path in order:
    parts.append(f"\n// {name_of(path)}\nmodules[{name_of(path)!r}] = (() => {{\n{modules[path]}}})();\n")
parts.append("})();\n")
os.makedirs(os.path.dirname(output), exist_ok=True)
with open(output, "w", encoding="utf-8") as sink:
    sink.write("".join(parts))
