#!/usr/bin/env python3
"""Fails on an #include that runs up the folder table of docs/ARCHITECTURE.md.

A file of src/<folder> may include its own folder, the folders below it (what
the table lets it depend on, and what those depend on) and engine. A test of
tests/<folder> may include the same, tests/support and the fixtures of its own
or of a lower folder. tests/support and src/main.cpp stand above every folder.

The fuzz targets (fuzz/, and the battle fixtures the snapshot target compiles in)
may include only the folders that the fuzz build instruments, SANGUO_FUZZED_FOLDERS
of the top CMakeLists.txt, and that list must hold everything its folders depend
on: code outside it is built plainly there, without the sanitizers or coverage.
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


def fuzz_problems(allowed):
    m = re.search(r"set\(SANGUO_FUZZED_FOLDERS([^)]*)\)",
                  (ROOT / "CMakeLists.txt").read_text(encoding="utf-8"))
    if not m:
        yield "CMakeLists.txt: no SANGUO_FUZZED_FOLDERS list"
        return
    fuzzed = set(m.group(1).split())
    for folder in sorted(fuzzed):
        missing = allowed.get(folder, {folder}) - fuzzed
        if folder not in allowed:
            yield f"CMakeLists.txt: fuzzed folder {folder} is not in the folder table"
        elif missing:
            yield (f"CMakeLists.txt: SANGUO_FUZZED_FOLDERS holds {folder} but not what it "
                   f"depends on: {', '.join(sorted(missing))}")
    files = sorted((ROOT / "fuzz").glob("*.cpp")) + sorted((ROOT / "fuzz").glob("*.h"))
    files += sorted((ROOT / "tests/support").glob("battle_fixtures.*"))
    for path in files:
        text = path.read_text(encoding="utf-8", errors="replace")
        for inc in INCLUDE.finditer(text):
            target = inc.group("path").split("/")[0]
            if "/" in inc.group("path") and target in allowed and target not in fuzzed:
                line = text.count("\n", 0, inc.start()) + 1
                yield (f"{path.relative_to(ROOT)}:{line}: includes {inc.group('path')}, but "
                       f"{target} is not in SANGUO_FUZZED_FOLDERS (CMakeLists.txt)")


def main():
    allowed = closure(read_table())
    found = list(problems(allowed)) + list(fuzz_problems(allowed))
    for p in found:
        print(p)
    if found:
        print(f"check_layers: {len(found)} include(s) outside what the folder table or the fuzz build allows")
        return 1
    print("check_layers: every include keeps to the folder table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
