"""Moves a few velmora patterns in time at a bpm, in the terminal, through velmora_kit.Player.

Each panel shows one pattern seen from the front: its whole (x, y) loop in
faint marks and the current position as @. Every frame asks the panel's
player for the offset at the frame's clock time, read between the pattern's
rows along a smooth curve (``--whole-pips`` rounds each frame to its nearest
whole pip instead, as the kit's timing functions do, and the marks then stop
and jump when frames and pips do not line up). Halfway through, on a bar line,
every panel crossfades over ``--blend`` beats into the next panel's pattern.
Three-axis patterns show depth by the mark: o behind, @ level, O in front. The
header counts the beats (the last frame, at the end of the run, is on the last
beat), and each redraw clears what a longer line before it left. Run:

    python examples/animate.py [--bpm 120] [--fps 24] [--beats 8] [--blend 2] [--whole-pips] [name ...]
"""
import argparse
import math
import os
import sys
import time
from typing import Dict, List, Optional, Sequence, Tuple

import velmora
from velmora_kit import Player
from velmora_kit.timing import pips_for_frame, seconds_from_pips

WIDTH, HEIGHT = 29, 13
DEFAULT = ["figure_eight", "helix", "path_lissajous_2_3", "single_paradiddle"]


def beat_number(pip: float) -> int:
    """The beat (counted from 1) that fractional pip `pip` falls in; a pip within 1e-9 beat before
    a beat line, where a frame's time computed in floating point may leave it, is on the line."""
    return math.floor(pip / velmora.PIPS_PER_BEAT + 1e-9) + 1


def cell(x: float, y: float) -> Tuple[int, int]:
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


def panel(title: str, background: List[List[str]], offset: Tuple[float, float, float]) -> List[str]:
    grid = [r[:] for r in background]
    x, y, z = offset
    row, col = cell(x, y)
    grid[row][col] = "o" if z < -0.25 else "O" if z > 0.25 else "@"
    return [title[:WIDTH].ljust(WIDTH)] + ["".join(r) for r in grid]


def main(argv: Optional[Sequence[str]] = None) -> int:
    parser = argparse.ArgumentParser(
        prog="python examples/animate.py",
        description="Animate velmora patterns in the terminal, in time at a bpm, through velmora_kit.Player.")
    parser.add_argument("names", nargs="*", metavar="name",
                        help=f"built-in pattern names (default: {' '.join(DEFAULT)})")
    parser.add_argument("--bpm", type=float, default=120.0, help="tempo in beats per minute (default 120)")
    parser.add_argument("--fps", type=float, default=24.0, help="frames per second (default 24)")
    parser.add_argument("--beats", type=float, default=8.0, help="how many beats to run (default 8)")
    parser.add_argument("--blend", type=float, default=2.0,
                        help="beats of the crossfade into the next panel's pattern, from the bar line "
                             "after half the run (default 2; 0 cuts)")
    parser.add_argument("--whole-pips", action="store_true",
                        help="round every frame to its nearest whole pip (no reading between rows)")
    parser.add_argument("--no-clear", action="store_true",
                        help="print frames one after another instead of redrawing in place")
    args = parser.parse_args(argv)
    if not (args.bpm > 0 and args.fps > 0 and args.beats >= 0 and args.blend >= 0):
        parser.error("--bpm and --fps must be positive and --beats and --blend not negative")
    if not all(math.isfinite(v) for v in (args.bpm, args.fps, args.beats, args.blend)):
        parser.error("--bpm, --fps, --beats and --blend must be finite")

    entries: Dict[str, int] = {e["name"]: e["period_pips"] for e in velmora.catalogue()}
    names: List[str] = args.names or DEFAULT
    unknown = [n for n in names if n not in entries]
    if unknown:
        parser.error("no built-in pattern named " + ", ".join(unknown))
    following = {n: names[(k + 1) % len(names)] for k, n in enumerate(names)}
    backgrounds = {n: trace(n, entries[n]) for n in names}
    redraw = not args.no_clear and sys.stdout.isatty()
    end_pip = args.beats * velmora.PIPS_PER_BEAT

    players = []
    for n in names:
        p = Player(args.bpm, smooth=True)
        p.play(n)
        players.append(p)
    switch_at = args.beats / 2 * 60.0 / args.bpm       # the change is asked halfway, for the next bar
    switched = len(names) < 2
    change_pip = math.inf

    start = time.monotonic()
    frame = 0
    shown_pip = -math.inf
    beats_in_run = max(1, math.ceil(args.beats))
    if redraw:
        sys.stdout.write("\x1b[2J")
    while True:
        if args.whole_pips:
            pip: float = pips_for_frame(frame, args.fps, args.bpm)
            seconds = seconds_from_pips(int(pip), args.bpm)
        else:
            pip = frame * args.bpm * velmora.PIPS_PER_BEAT / (60.0 * args.fps)
            seconds = frame / args.fps
        last = pip >= end_pip
        if pip > end_pip:
            # the frames stepped past the end: one more frame at the end itself, unless one was there
            pip = float(math.floor(end_pip)) if args.whole_pips else end_pip
            if pip <= shown_pip:
                break
            seconds = seconds_from_pips(int(pip), args.bpm) if args.whole_pips else \
                end_pip * 60.0 / (args.bpm * velmora.PIPS_PER_BEAT)
        shown_pip = pip
        if not switched and seconds >= switch_at:
            for p, n in zip(players, names):
                change_pip = p.play(following[n], at="bar", blend_beats=args.blend).start_pip
            switched = True
        # beat k runs from pip 64 (k - 1) up to 64 k; the end of the run is on its last beat
        beat = min(beat_number(pip), beats_in_run)
        lines = [f"velmora at {args.bpm:g} bpm, {args.fps:g} fps: beat {beat} of {args.beats:g}, "
                 f"pip {pip:g}" + ("   (end)" if last else "   (Ctrl-C stops)")]
        panels = []
        for p, n in zip(players, names):
            shown = following[n] if pip >= change_pip else n
            title = f"{n} {pip % entries[n]:4g}/{entries[n]}" if shown == n else \
                f"{n} > {shown} {pip % entries[shown]:4g}/{entries[shown]}"
            panels.append(panel(title, backgrounds[shown], p.offset(seconds)))
        for first in range(0, len(panels), 4):
            lines += ["  ".join(row) for row in zip(*panels[first:first + 4])]
        # in place: from the top left, each line cleared to its end (a shorter header leaves nothing behind)
        sys.stdout.write(("\x1b[H" + "\x1b[K\n".join(lines) + "\x1b[K\n") if redraw else "\n".join(lines) + "\n")
        sys.stdout.flush()
        if last:
            break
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
    except BrokenPipeError:
        # The reader (| head, say) has gone: stop quietly, and keep the
        # interpreter from reporting the same closed pipe again at exit.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        sys.exit(0)
