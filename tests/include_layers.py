#!/usr/bin/env python3
"""Fails when a file in src/ includes a header of a layer above its own.

The layers, lowest first. The core (model ... textform) is standard C++ with no toolkit;
the editor's folders sit on it: ui/ holds what pages and dialogs stand on (the page
contract, control ids, data exchange, help window, prompt and file-dialog doors), dialogs/
build on ui/, pages/ on dialogs/, and app/ puts the window together. Each of ui/, dialogs/
and pages/ is a library of its own that links only the one below it, so the linker holds
the same order.

    include_layers.py SRC_DIR
"""
import os
import re
import sys

LAYERS = ["model", "refdata", "lists", "report", "link", "check", "textform",
          "ui", "dialogs", "pages", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/[^"]+"')


def main():
    src = sys.argv[1]
    rank = {name: i for i, name in enumerate(LAYERS)}
    faults, files = [], 0
    for layer in sorted(os.listdir(src)):
        folder = os.path.join(src, layer)
        if not os.path.isdir(folder):
            continue
        if layer not in rank:
            faults.append(f"src/{layer}/ is in no layer: name it in LAYERS")
            continue
        for root, _, names in os.walk(folder):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                files += 1
                path = os.path.join(root, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match or match.group(1) not in rank:
                            continue
                        if rank[match.group(1)] > rank[layer]:
                            faults.append(f"{os.path.relpath(path, os.path.dirname(src))}:{number}: "
                                          f"{layer}/ includes {match.group(1)}/, a higher layer")
    for fault in faults:
        print(fault)
    print(f"{files} files read; layers, lowest first: {' < '.join(LAYERS)}")
    return 1 if faults or files == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
