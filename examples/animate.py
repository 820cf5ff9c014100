"""Moves a few velmora patterns in time at a bpm, in the terminal.

Each panel shows one pattern seen from the front: its whole (x, y) loop in
faint marks and the current position as @, placed by the pip of the current
frame (velmora_kit.timing.pips_for_frame). Three-axis patterns show depth by
the mark: o behind, @ level, O in front. Run:

    python examples/animate.py [--bpm 120] [--fps 24] [--beats 8] [name ...]
"""
import argparse
import sys
import time
from typing import Dict, List, Optional, Sequence

import velmora
from velmora_kit.timing import pips_for_frame

WIDTH, HEIGHT = 29, 13
DEFAULT = ["figure_eight", "helix", "path_lissajous_2_3", "single_paradiddle"]


def cell(x: float, y: float) -> "tuple[int, int]":
    col = round((x + 1) / 2 * (WIDTH - 1))
    row = round((1 - (y + 1) / 2) * (HEIGHT - 1))
    return row, col


def trace(name: str, period: int) -> List[List[str]]:
    grid = [[" "] * WIDTH for _ in range(HEIGHT)]
    grid[HEIGHT // 2][WIDTH // 2] = "+"
    for pip in range(period):
        o = velmora.sample(name, pip)
        row, col = cell(o.x, o.y)
        grid[row][col] = "."
    return grid


def panel(name: str, background: List[List[str]], pip: int, period: int) -> List[str]:
    grid = [r[:] for r in background]
    o = velmora.sample(name, pip)
    row, col = cell(o.x, o.y)
    grid[row][col] = "o" if o.z < -0.25 else "O" if o.z > 0.25 else "@"
    title = f"{name} {pip % period:4d}/{period}"
    return [title[:WIDTH].ljust(WIDTH)] + ["".join(r) for r in grid]


def main(argv: Optional[Sequence[str]] = None) -> int:
    parser = argparse.ArgumentParser(
        prog="python examples/animate.py",
        description="Animate velmora patterns in the terminal, in time at a bpm.")
    parser.add_argument("names", nargs="*", metavar="name",
                        help=f"built-in pattern names (default: {' '.join(DEFAULT)})")
    parser.add_argument("--bpm", type=float, default=120.0, help="tempo in beats per minute (default 120)")
    parser.add_argument("--fps", type=float, default=24.0, help="frames per second (default 24)")
    parser.add_argument("--beats", type=float, default=8.0, help="how many beats to run (default 8)")
    parser.add_argument("--no-clear", action="store_true",
                        help="print frames one after another instead of redrawing in place")
    args = parser.parse_args(argv)
    if not (args.bpm > 0 and args.fps > 0 and args.beats >= 0):
        parser.error("--bpm and --fps must be positive and --beats not negative")

    entries: Dict[str, int] = {e["name"]: e["period_pips"] for e in velmora.catalogue()}
    names: List[str] = args.names or DEFAULT
    unknown = [n for n in names if n not in entries]
    if unknown:
        parser.error("no built-in pattern named " + ", ".join(unknown))
    backgrounds = {n: trace(n, entries[n]) for n in names}
    redraw = not args.no_clear and sys.stdout.isatty()
    end_pip = round(args.beats * velmora.PIPS_PER_BEAT)

    start = time.monotonic()
    frame = 0
    if redraw:
        sys.stdout.write("\x1b[2J")
    while True:
        pip = pips_for_frame(frame, args.fps, args.bpm)
        if pip > end_pip:
            break
        lines = [f"velmora at {args.bpm:g} bpm, {args.fps:g} fps: beat {pip // velmora.PIPS_PER_BEAT + 1}, "
                 f"pip {pip}   (Ctrl-C stops)"]
        for first in range(0, len(names), 4):
            panels = [panel(n, backgrounds[n], pip, entries[n]) for n in names[first:first + 4]]
            lines += ["  ".join(row) for row in zip(*panels)]
        sys.stdout.write(("\x1b[H" if redraw else "") + "\n".join(lines) + "\n")
        sys.stdout.flush()
        frame += 1
        delay = start + frame / args.fps - time.monotonic()
        if delay > 0:
            time.sleep(delay)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        sys.exit(130)
