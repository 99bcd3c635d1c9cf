#!/usr/bin/python3
"""The libraries' include arrows against the layer order: each library includes its own folder and
the folders of the libraries below it, nothing above; the rules of RULES hold. Fails with every
include that breaks an enforced rule. An expected rule that files still break is skipped and says
why. Writes two Graphviz drawings into the work folder: app/'s files (a node per class, its header
and sources together; arrows inside a cycle red, arrows that break a rule dashed) and the
libraries (arrows with their counts, red where they run against the layer order).

usage: include_layers_test.py SOURCE_FOLDER WORK_FOLDER
"""
import os
import re
import sys
from collections import defaultdict
from dataclasses import dataclass

# Each library and the libraries it uses directly; below them it may use what they use.
LAYERS = {
    "platform": [],
    "graphics": ["platform"],
    "coordsys": [],
    "compress": [],
    "mapmodel": ["graphics", "coordsys", "compress", "platform"],
    "datasource": ["mapmodel", "platform"],
    "ui": ["mapmodel", "datasource", "graphics", "coordsys"],
    "app": ["ui", "datasource", "mapmodel", "graphics", "coordsys", "compress", "platform"],
}
ENFORCED = "enforced"
# Skipped, its reason printed, while files break it; a failure once it holds.
EXPECTED = "expected"


@dataclass
class Rule:
    name: str
    # The including files: path prefixes, and the prefixes among them the rule leaves out.
    files: list
    # The included files the rule forbids (path prefixes).
    never: list
    why: str
    state: str = ENFORCED
    exempt: tuple = ()


def library_closure(library):
    below, todo = set(), list(LAYERS[library])
    while todo:
        used = todo.pop()
        if used not in below:
            below.add(used)
            todo.extend(LAYERS[used])
    return below


def layer_rules():
    rules = []
    for library in LAYERS:
        allowed = library_closure(library) | {library}
        above = sorted(other + "/" for other in LAYERS if other not in allowed)
        if above:
            rules.append(Rule(f"{library} uses only {', '.join(sorted(allowed))}", [library + "/"], above,
                              "a library includes the libraries below it, never one above or beside it"))
    return rules


BELOW_UI = ["platform/", "graphics/", "coordsys/", "compress/", "mapmodel/", "datasource/"]

RULES = [
    Rule("nothing below ui/ includes ui/ or app/", BELOW_UI, ["ui/", "app/"],
         "the model and the data sources open no window: they ask through an interface that ui/ or app/ "
         "implements"),
    *layer_rules(),
    Rule("only app/map_app.* and app/main.cpp include app/main_frame.h", ["app/"], ["app/main_frame.h"],
         "the windows below the main frame get what they need handed to them instead of reaching up to it",
         exempt=("app/main_frame.", "app/map_app.", "app/main.cpp")),
]

SOURCE_SUFFIXES = (".h", ".cpp", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


@dataclass
class Arrow:
    source: str
    line: int
    target: str


def library_sources(top):
    for library in LAYERS:
        for folder, _, names in os.walk(os.path.join(top, library)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), top)


def include_arrows(top):
    """Every include of one source file by another in the libraries' folders; generated and
    system headers are no arrows."""
    arrows = []
    for source in library_sources(top):
        with open(os.path.join(top, source), encoding="utf-8") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if match and os.path.isfile(os.path.join(top, match.group(1))):
                    arrows.append(Arrow(source, number, match.group(1)))
    return arrows


def breaks(rule, arrow):
    return (arrow.source.startswith(tuple(rule.files)) and not arrow.source.startswith(rule.exempt)
            and arrow.target.startswith(tuple(rule.never)))


def check_rules(rules, arrows):
    """Prints each rule's verdict; returns the names of the rules that fail."""
    failed = []
    for rule in rules:
        broken = [arrow for arrow in arrows if breaks(rule, arrow)]
        if rule.state == EXPECTED and broken:
            files = sorted({arrow.source for arrow in broken})
            print(f"SKIPPED  {rule.name}: {rule.why}; {len(files)} files still break it: {' '.join(files)}")
        elif rule.state == EXPECTED:
            print(f"FAILED   {rule.name}: every file keeps it now; make the rule enforced")
            failed.append(rule.name)
        elif broken:
            print(f"FAILED   {rule.name} ({rule.why}):")
            for arrow in broken:
                print(f"  {arrow.source}:{arrow.line}: includes {arrow.target}")
            failed.append(rule.name)
        else:
            print(f"ok       {rule.name}")
    return failed


def class_node(path):
    return os.path.splitext(path)[0]


def cycle_members(graph):
    """The nodes of each strongly connected component with more than one node (Tarjan)."""
    index, low, stack, on_stack, members = {}, {}, [], set(), {}
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for target in graph[node]:
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                for member in component:
                    members[member] = node

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return members


def app_drawing(arrows, rules):
    graph, breaking = defaultdict(set), set()
    for arrow in arrows:
        if arrow.source.startswith("app/") and arrow.target.startswith("app/"):
            source, target = class_node(arrow.source), class_node(arrow.target)
            graph[source]
            graph[target]
            if source != target:
                graph[source].add(target)
            if any(breaks(rule, arrow) for rule in rules):
                breaking.add((source, target))
    knot = cycle_members(graph)
    folders = defaultdict(list)
    for node in graph:
        folders[os.path.dirname(node)].append(node)
    lines = ["digraph app_includes {", "  rankdir=LR;", '  node [shape=box, fontsize=10];']
    for number, folder in enumerate(sorted(folders)):
        lines.append(f'  subgraph cluster_{number} {{ label="{folder}/";')
        for node in sorted(folders[folder]):
            style = ', style=filled, fillcolor="#ffd0d0"' if node in knot else ""
            lines.append(f'    "{node}" [label="{os.path.basename(node)}"{style}];')
        lines.append("  }")
    for source in sorted(graph):
        for target in sorted(graph[source]):
            attributes = []
            if knot.get(source) is not None and knot.get(source) == knot.get(target):
                attributes.append("color=red")
            if (source, target) in breaking:
                attributes.append("style=dashed, penwidth=2")
            shown = f" [{', '.join(attributes)}]" if attributes else ""
            lines.append(f'  "{source}" -> "{target}"{shown};')
    lines.append("}")
    return "\n".join(lines) + "\n", len(knot)


def library_drawing(arrows):
    counts = defaultdict(int)
    for arrow in arrows:
        source, target = arrow.source.split("/")[0], arrow.target.split("/")[0]
        if source != target:
            counts[(source, target)] += 1
    lines = ["digraph library_includes {", '  node [shape=box];']
    lines += [f'  "{library}";' for library in LAYERS]
    for (source, target), count in sorted(counts.items()):
        colour = "" if target in library_closure(source) else ", color=red"
        lines.append(f'  "{source}" -> "{target}" [label="{count}"{colour}];')
    lines.append("}")
    return "\n".join(lines) + "\n"


def write(path, text):
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    print(f"drawing: {path}")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    top, work = sys.argv[1], sys.argv[2]
    arrows = include_arrows(top)
    failed = check_rules(RULES, arrows)
    os.makedirs(work, exist_ok=True)
    app_text, knotted = app_drawing(arrows, RULES)
    write(os.path.join(work, "app_includes.dot"), app_text)
    print(f"app/: {knotted} classes in include cycles")
    write(os.path.join(work, "library_includes.dot"), library_drawing(arrows))
    if failed:
        sys.exit(f"{len(failed)} include rules broken")


if __name__ == "__main__":
    main()
