"""Draws a few velmora patterns in the terminal.

Each panel traces one loop of a pattern's (x, y) path, seen from the front,
with the pip running from light to dark marks; a strip below shows x over
time for one-axis patterns. Run:  python examples/demo.py [name ...]
"""
import sys
from typing import List

import velmora

WIDTH, HEIGHT = 29, 13
MARKS = ".:-=+*#%@"
DEFAULT = ["figure_eight", "clay_background", "path_lissajous_2_3", "lfo_flower",
           "path_rose_4", "path_torus_knot", "single_paradiddle", "groove_a_played"]


def panel(name: str, period: int) -> List[str]:
    grid = [[" "] * WIDTH for _ in range(HEIGHT)]
    for pip in range(period):
        o = velmora.sample(name, pip)
        col = round((o.x + 1) / 2 * (WIDTH - 1))
        row = round((1 - (o.y + 1) / 2) * (HEIGHT - 1))
        grid[row][col] = MARKS[pip * len(MARKS) // period]
    grid[HEIGHT // 2][WIDTH // 2] = "+" if grid[HEIGHT // 2][WIDTH // 2] == " " else grid[HEIGHT // 2][WIDTH // 2]
    title = f"{name} ({period} pips)"
    return [title[:WIDTH].ljust(WIDTH)] + ["".join(r) for r in grid]


def strip(name: str, period: int, width: int = 64) -> str:
    line = []
    for k in range(width):
        x = velmora.sample(name, k * period // width).x
        line.append(" ▁▂▃▄▅▆▇█"[min(8, int((x + 1) / 2 * 8.999))])
    return f"{name:>16} |{''.join(line)}|"


def main(names: List[str]) -> None:
    entries = {e["name"]: e for e in velmora.catalogue()}
    known = [n for n in names if n in entries]
    for n in names:
        if n not in entries:
            print(f"(no pattern named {n!r})")
    print(f"velmora: {len(entries)} built-in patterns, {velmora.PIPS_PER_BEAT} pips per beat\n")
    two_d = [n for n in known if entries[n]["dimensions"] >= 2]
    for start in range(0, len(two_d), 4):
        panels = [panel(n, entries[n]["period_pips"]) for n in two_d[start:start + 4]]
        for lines in zip(*panels):
            print("  ".join(lines))
        print()
    print("x over one loop of one-axis patterns:")
    for n in [n for n in entries if entries[n]["dimensions"] == 1][:8]:
        print(strip(n, entries[n]["period_pips"]))
    print("\nsample('helix', 64) ->", velmora.sample("helix", 64).as_tuple())


if __name__ == "__main__":
    main(sys.argv[1:] or DEFAULT)
