"""Draws a few velmora patterns in the terminal.

Each panel traces one loop of a pattern's (x, y) path, seen from the front,
with the pip running from light to dark marks (a legend under the panels
says which mark is which part of the loop), and the centre (0, 0) marked
apart from them; a strip shows x over one loop for one-axis patterns. Run:

    python examples/demo.py [name ...]

Without names it draws a sample of the catalogue. An unknown name stops it
with exit status 2 before anything is drawn.
"""
import argparse
import difflib
import os
import sys
from typing import TYPE_CHECKING, Dict, List, Optional, Sequence

import velmora

if TYPE_CHECKING:
    from velmora import _CatalogueEntry

WIDTH, HEIGHT = 29, 13
MARKS = ".:-=+*#%@"
CENTRE = "┼"   # (0, 0), where no mark of the path lies; not one of MARKS
DEFAULT = ["figure_eight", "clay_background", "path_lissajous_2_3", "lfo_flower",
           "path_rose_4", "path_torus_knot", "single_paradiddle", "groove_a_played"]
STRIPS = 8


def panel(name: str, period: int) -> List[str]:
    grid = [[" "] * WIDTH for _ in range(HEIGHT)]
    for pip in range(period):
        o = velmora.sample(name, pip)
        col = round((o.x + 1) / 2 * (WIDTH - 1))
        row = round((1 - (o.y + 1) / 2) * (HEIGHT - 1))
        grid[row][col] = MARKS[pip * len(MARKS) // period]
    if grid[HEIGHT // 2][WIDTH // 2] == " ":
        grid[HEIGHT // 2][WIDTH // 2] = CENTRE
    return [line.ljust(WIDTH) for line in title_lines(name, period)] + ["".join(r) for r in grid]


def title_lines(name: str, period: int) -> List[str]:
    """"name (N pips)" in lines of at most WIDTH characters, so that a long name is shown whole:
    the name broken after its underscores where it is too long, the period on the last line
    when it fits there."""
    lines: List[str] = []
    rest = name
    while len(rest) > WIDTH:
        cut = rest.rfind("_", 0, WIDTH) + 1 or WIDTH
        lines.append(rest[:cut])
        rest = rest[cut:]
    tail = f"({period} pips)"
    return lines + ([f"{rest} {tail}"] if len(rest) + 1 + len(tail) <= WIDTH else [rest, tail])


def legend() -> str:
    """Which mark stands for which part of the loop, and the centre's mark."""
    return (f"marks from the first pip of the loop to its last: {' '.join(MARKS)} (a ninth of the loop each); "
            f"{CENTRE} is (0, 0)")


def strip(name: str, period: int, width: int = 64) -> str:
    line = []
    for k in range(width):
        x = velmora.sample(name, k * period // width).x
        line.append(" ▁▂▃▄▅▆▇█"[min(8, int((x + 1) / 2 * 8.999))])
    return f"{name:>16} |{''.join(line)}|"


def draw(names: Sequence[str], entries: "Dict[str, _CatalogueEntry]", strips: Sequence[str]) -> None:
    print(f"velmora: {len(entries)} built-in patterns, {velmora.PIPS_PER_BEAT} pips per beat\n")
    two_d = [n for n in names if entries[n]["dimensions"] >= 2]
    for start in range(0, len(two_d), 4):
        panels = [panel(n, entries[n]["period_pips"]) for n in two_d[start:start + 4]]
        # a title that takes more lines pushes its row's other panels down alike
        tallest = max(len(p) for p in panels)
        panels = [[" " * WIDTH] * (tallest - len(p)) + p for p in panels]
        for lines in zip(*panels):
            print("  ".join(lines))
        print()
    if two_d:
        print(legend() + "\n")
    if strips:
        print("x over one loop of one-axis patterns:")
        for n in strips:
            print(strip(n, entries[n]["period_pips"]))
    print("\nsample('helix', 64) ->", velmora.sample("helix", 64).as_tuple())


def main(argv: Optional[Sequence[str]] = None) -> int:
    parser = argparse.ArgumentParser(
        prog="python examples/demo.py",
        description="Draw velmora patterns in the terminal: the (x, y) path of two- and three-axis "
                    "patterns, and x over one loop for one-axis patterns.")
    parser.add_argument("names", nargs="*", metavar="name",
                        help="built-in pattern names (default: a sample of the catalogue)")
    args = parser.parse_args(argv)
    entries: "Dict[str, _CatalogueEntry]" = {e["name"]: e for e in velmora.catalogue()}
    unknown = [n for n in args.names if n not in entries]
    if unknown:
        for n in unknown:
            close = difflib.get_close_matches(n, list(entries), n=3)
            hint = f" (did you mean {', '.join(close)}?)" if close else ""
            print(f"demo.py: no built-in pattern named {n}{hint}", file=sys.stderr)
        return 2
    names = list(args.names) or DEFAULT
    one_axis = [n for n in names if entries[n]["dimensions"] == 1]
    if not args.names:
        one_axis = [n for n in entries if entries[n]["dimensions"] == 1][:STRIPS]
    draw(names, entries, one_axis)
    return 0


def run() -> int:
    try:
        status = main()
        sys.stdout.flush()
        return status
    except BrokenPipeError:
        # The reader (| head, say) has gone: stop quietly, and keep the
        # interpreter from reporting the same closed pipe again at exit.
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, sys.stdout.fileno())
        return 0


if __name__ == "__main__":
    sys.exit(run())
