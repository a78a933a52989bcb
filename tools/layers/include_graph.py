#!/usr/bin/env python3
"""Reads the #include lines under src/ and reports how the folders meet.

    tools/layers/include_graph.py [--check]

Prints the files that include the game manager's header, the includes that
run from a lower floor to a higher one, and the include loops between
components (a header and its source files count as one component) that reach
outside the model circle. With --check it exits 1 when an include breaks the
floors below.
"""
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
SRC = os.path.join(ROOT, "src")

# Floors, lowest first. Folders on one floor may include each other only
# where the floor is the model circle; a folder may include any lower floor.
FLOORS = [
    ["platform"],
    ["engine"],
    ["resources"],
    ["ui"],
    ["save", "update"],
    ["world", "magic", "effects", "npc", "actors", "player"],  # the model circle
    ["menus"],
    ["loading"],
    ["script"],
    ["resourceselect", "editorrun"],
    ["game"],
]
MODEL = set(FLOORS[5])
FLOOR_OF = {f: i for i, fl in enumerate(FLOORS) for f in fl}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def top_folder(rel):
    return rel.split("/", 1)[0]


def read_includes():
    files = {}
    for dirpath, _, names in os.walk(SRC):
        for name in names:
            if not name.endswith((".h", ".cpp", ".hpp", ".inl")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, SRC).replace(os.sep, "/")
            incs = []
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if m:
                        incs.append(m.group(1))
            files[rel] = incs
    return files


def component(rel):
    return os.path.splitext(rel)[0]


def strongly_connected(nodes, edges):
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    counter = [0]
    for start in nodes:
        if start in index:
            continue
        work = [(start, iter(edges.get(start, ())))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, it = work[-1]
            advanced = False
            for nxt in it:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(edges.get(nxt, ()))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    top = stack.pop()
                    on_stack.discard(top)
                    group.append(top)
                    if top == node:
                        break
                if len(group) > 1:
                    out.append(group)
    return out


def main():
    check = "--check" in sys.argv[1:]
    files = read_includes()
    known = set(files)
    gm = sorted(f for f, incs in files.items() if "game/GameManager.h" in incs)
    upward = []
    for rel, incs in sorted(files.items()):
        src = top_folder(rel)
        for inc in incs:
            if inc not in known:
                continue
            dst = top_folder(inc)
            if src == dst or src not in FLOOR_OF or dst not in FLOOR_OF:
                continue
            if FLOOR_OF[dst] > FLOOR_OF[src] or (FLOOR_OF[dst] == FLOOR_OF[src] and src not in MODEL):
                upward.append((rel, inc))
    edges = defaultdict(set)
    for rel, incs in files.items():
        for inc in incs:
            if inc in known and component(inc) != component(rel):
                edges[component(rel)].add(component(inc))
    loops = strongly_connected(sorted({component(f) for f in files}), edges)
    # Loops inside one folder are that folder's own business; a loop that
    # joins folders must stay inside the model circle.
    outside = [g for g in loops
               if len({top_folder(c) for c in g}) > 1 and any(top_folder(c) not in MODEL for c in g)]
    pairs = sum(len(g) * (len(g) - 1) // 2 for g in outside)
    print(f"source files: {len(files)}")
    print(f"files including game/GameManager.h: {len(gm)}")
    print(f"includes from a lower floor to a higher one (outside the model circle): {len(upward)}")
    for rel, inc in upward:
        print(f"  {rel} -> {inc}")
    print(f"include loops joining folders beyond the model circle: {len(outside)} "
          f"({sum(len(g) for g in outside)} components, {pairs} component pairs)")
    for g in outside:
        folders = sorted({top_folder(c) for c in g})
        print(f"  {len(g)} components in {', '.join(folders)}")
    if check and (upward or outside):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
