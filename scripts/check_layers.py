#!/usr/bin/env python3
"""Fails on an #include that runs up the folder table of docs/ARCHITECTURE.md.

A file of src/<folder> may include its own folder, the folders below it (what
the table lets it depend on, and what those depend on) and engine. A test of
tests/<folder> may include the same, tests/support and the fixtures of its own
or of a lower folder. tests/support and src/main.cpp stand above every folder.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ROW = re.compile(r"^\|\s*(?P<folders>`(?:src|tools)/[^|]*)\|[^|]*\|(?P<deps>[^|]*)\|\s*$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"(?P<path>[^"]+)"', re.M)


def read_table():
    below = {}
    for line in (ROOT / "docs/ARCHITECTURE.md").read_text(encoding="utf-8").splitlines():
        m = ROW.match(line)
        if not m:
            continue
        folders = re.findall(r"`(?:src|tools)/([a-z_]+)`", m.group("folders"))
        deps = re.findall(r"[a-z_]+", m.group("deps"))
        deps = [] if deps[:2] == ["libraries", "only"] else deps
        for folder in folders:
            below[folder] = set(deps)
    if "engine" not in below:
        sys.exit("check_layers: no folder table found in docs/ARCHITECTURE.md")
    return below


def closure(below):
    allowed = {}
    for folder in below:
        seen, todo = set(), [folder]
        while todo:
            for dep in below.get(todo.pop(), ()):
                if dep not in below:
                    sys.exit(f"check_layers: folder {dep} of the table has no row of its own")
                if dep not in seen:
                    seen.add(dep)
                    todo.append(dep)
        allowed[folder] = seen | {folder, "engine"}
    return allowed


def problems(allowed):
    folders = set(allowed)
    for tree in ("src", "tests", "tools/testserver"):
        for path in sorted((ROOT / tree).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            rel = path.relative_to(ROOT)
            parts = rel.parts
            if tree == "tools/testserver":
                own = "testserver"
            elif len(parts) < 3 or parts[1] == "support":
                continue  # src/main.cpp and the shared test fixtures stand above all
            else:
                own = parts[1]
            if own not in folders:
                yield f"{rel}: folder {own} is not in the table of docs/ARCHITECTURE.md"
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for m in INCLUDE.finditer(text):
                target = m.group("path").split("/")[0]
                if "/" not in m.group("path"):
                    continue  # a file beside it
                if tree == "tests" and target == "support":
                    continue
                if target in folders and target not in allowed[own]:
                    line = text.count("\n", 0, m.start()) + 1
                    yield (f"{rel}:{line}: includes {m.group('path')}, but {own} may not "
                           f"depend on {target} (docs/ARCHITECTURE.md)")


def main():
    found = list(problems(closure(read_table())))
    for p in found:
        print(p)
    if found:
        print(f"check_layers: {len(found)} include(s) up the folder table")
        return 1
    print("check_layers: every include keeps to the folder table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
