#!/usr/bin/env python3
"""Checks the layers of the source tree over its #include lines.

    check-layers.py [ROOT]        checks ROOT (default: the repository) and prints the folder
                                  graph; exit 1 on any include that breaks the layers

The layers, lowest first: platform; common; registry; menu, intake and backup (the core's
features); and the two front ends, ui with app (the window) and cli (the command line). A file
may include files of its own layer or below, never above; neither front end includes the other;
no two folders include each other; and inside a folder no files include each other in a circle
(a header and its source count as one). Tests, benchmarks and fuzz targets stand outside.
"""
import os
import re
import sys

LAYERS = {
    "platform": 1,
    "common": 2,
    "registry": 3,
    "menu": 4, "intake": 4, "backup": 4,
    "ui": 5, "app": 5, "cli": 5,
}
FRONT_ENDS = {"ui": "window", "app": "window", "cli": "command line"}
INCLUDE = re.compile(r'\s*#\s*include\s+"([^/"]+)/[^"]*"')
FILE_INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def sources(root):
    """(folder, path, lines) for every source file of the layers' folders."""
    for top in LAYERS:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    path = os.path.join(dirpath, name)
                    with open(path, encoding="utf-8", errors="replace") as source:
                        yield top, path, source.readlines()


def edges_of(root):
    """(folder, included folder, file, line number) for every include between the folders."""
    edges = []
    for top, path, lines in sources(root):
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if match and match.group(1) in LAYERS and match.group(1) != top:
                edges.append((top, match.group(1), os.path.relpath(path, root), number))
    return edges


def file_circles(root):
    """The circles of files inside one folder, each as the files in the order they include."""
    graph = {}
    for _, path, lines in sources(root):
        unit = os.path.splitext(os.path.relpath(path, root))[0]
        folder = os.path.dirname(unit)
        for line in lines:
            match = FILE_INCLUDE.match(line)
            if not match:
                continue
            included = os.path.splitext(match.group(1))[0]
            if included != unit and os.path.dirname(included) == folder:
                graph.setdefault(unit, set()).add(included)
    circles = []
    done = set()
    for start in sorted(graph):
        # A path from the file back to itself, looked for depth first in name order.
        stack = [(start, [start])]
        seen = set()
        while stack:
            unit, path = stack.pop()
            for included in sorted(graph.get(unit, ()), reverse=True):
                if included == start:
                    circle = path + [start]
                    if not set(path) & done:
                        circles.append(circle)
                    stack = []
                    break
                if included not in seen:
                    seen.add(included)
                    stack.append((included, path + [included]))
        done.add(start)
    return circles


def problems(edges):
    found = []
    graph = {}
    for top, included, path, number in edges:
        graph.setdefault(top, set()).add(included)
        if LAYERS[included] > LAYERS[top]:
            found.append(f"{path}:{number}: {top} (layer {LAYERS[top]}) includes {included} "
                         f"(layer {LAYERS[included]})")
        elif top in FRONT_ENDS and included in FRONT_ENDS and FRONT_ENDS[top] != FRONT_ENDS[included]:
            found.append(f"{path}:{number}: the {FRONT_ENDS[top]} front end ({top}) includes the "
                         f"{FRONT_ENDS[included]} front end ({included})")
    for top in sorted(graph):
        for included in sorted(graph[top]):
            if top < included and top in graph.get(included, set()):
                found.append(f"{top} and {included} include each other")
    return graph, found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    graph, found = problems(edges_of(root))
    for circle in file_circles(root):
        found.append("files include each other in a circle: " + " -> ".join(circle))
    for top in sorted(graph, key=lambda folder: (LAYERS[folder], folder)):
        print(f"{top} -> {' '.join(sorted(graph[top], key=lambda f: (LAYERS[f], f)))}")
    for problem in found:
        print(problem, file=sys.stderr)
    print(f"check-layers: {len(found)} problem(s)", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
