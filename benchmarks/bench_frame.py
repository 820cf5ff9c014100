"""One render loop's frames through the player, as a whole process, for timing from outside.

Plays PATTERN (and with --crossfade, a one-hour crossfade into circle) at 120 bpm and asks for
--frames frame offsets at 144 fps through Player.offset. Meant to be timed by farm-bench against
another build of the kit, side by side:
    farm-bench -n 15 --vs "env PYTHONPATH=OLD/src/python python benchmarks/bench_frame.py helix" -- \\
        env PYTHONPATH=NEW/src/python python benchmarks/bench_frame.py helix
"""
import argparse

from velmora_kit import Player


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pattern")
    parser.add_argument("--frames", type=int, default=2_000_000)
    parser.add_argument("--crossfade", action="store_true")
    args = parser.parse_args()
    player = Player(120)
    player.play(args.pattern)
    if args.crossfade:
        player.play("circle", blend_beats=7200)
    offset = player.offset
    for k in range(args.frames):
        offset(k / 144)


if __name__ == "__main__":
    main()
