"""The MIDI clock follower and the OSC stream's work per frame, side by side.

1. One frame: ``Player.offset(seconds)`` through a ``MidiClock`` that has followed four beats of
   jittered clock, against ``Player(bpm)`` and ``Player(TempoMap.constant)``; ``MidiClock.pips`` of
   one float alone; and ``MidiClock.feed`` of one clock message (a full refit of its window).
2. One frame of the stream: ``Streamer``'s offsets and sending for 1, 10 and 100 tracks, with a
   sender that does nothing and with python-osc's ``SimpleUDPClient`` to 127.0.0.1 (a port nobody
   reads), in interleaved rounds; the share of a frame's time at 60 fps that it takes.

Run after `pip install ".[numpy,osc,midi]"` (or with PYTHONPATH at a build's src/python):
    python benchmarks/bench_osc.py [--calls 20000] [--rounds 15] [--frames 300]
"""
import argparse
import socket
import statistics

import mido
import numpy as np
from pythonosc.udp_client import SimpleUDPClient

from interleave import best_of_interleaved, per_call
from velmora_kit import Player, TempoMap, list_patterns
from velmora_kit.midiclock import MidiClock
from velmora_kit.osc import Streamer

NAME = "beat_house_classic_orbit"


def followed_clock(rng, bpm=120.0, beats=4):
    clock = MidiClock()
    clock.feed(mido.Message("start"), 0.0)
    ticks = 0.001 + np.arange(beats * 24) * 60 / (bpm * 24) + rng.uniform(-1e-3, 1e-3, beats * 24)
    for t in ticks:
        clock.feed(mido.Message("clock"), float(t))
    return clock, float(ticks[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--calls", type=int, default=20000)
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--frames", type=int, default=300)
    args = parser.parse_args()
    rng = np.random.default_rng(1)

    clock, last = followed_clock(rng)
    seconds = np.sort(rng.uniform(last, last + 0.02, args.calls)).tolist()
    players = {}
    for label, tempo in (("bpm", 120), ("TempoMap.constant", TempoMap.constant(120)), ("MidiClock", clock)):
        p = Player(tempo)
        p.play(NAME)
        players[label] = p
    feeder, at = followed_clock(rng)
    tick = mido.Message("clock")
    arrivals = (at + (1 + np.arange(args.calls)) * 60 / (120 * 24)).tolist()
    cases = [(f"Player({label}).offset(s)", p.offset, seconds) for label, p in players.items()]
    cases += [("MidiClock.pips(s)", clock.pips, seconds)]
    results = {label: [] for label, _, _ in cases}
    feeds = []
    for r in range(args.rounds):                    # interleaved: one round of each, in turn
        for label, fn, a in cases:
            results[label].append(per_call(fn, a))
        feeds.append(per_call(lambda t: feeder.feed(tick, t), arrivals[:args.calls // args.rounds]))
        del arrivals[:args.calls // args.rounds]
    base = statistics.median(results[cases[0][0]])
    print(f"one frame: {args.calls} calls x {args.rounds} interleaved rounds, ns per call (loop included), "
          "median and range")
    for label, _, _ in cases:
        r = results[label]
        m = statistics.median(r)
        print(f"  {label:36s} {m:7.0f} ns ({min(r):.0f} to {max(r):.0f})   {m / base:5.2f} x Player(bpm)")
    m = statistics.median(feeds)
    print(f"  {'MidiClock.feed(clock message, t)':36s} {m:7.0f} ns ({min(feeds):.0f} to {max(feeds):.0f})")

    names = [p.name for p in list_patterns()][:100]
    sink = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)   # bound, never read: sends go nowhere slow
    sink.bind(("127.0.0.1", 0))
    client = SimpleUDPClient("127.0.0.1", sink.getsockname()[1])

    def frame_loop(streamer):
        def run():
            for n in range(args.frames):
                for address, (x, y, z) in zip(streamer.addresses, streamer.offsets(n)):
                    streamer._send(address, [x, y, z])
        return run

    def quiet_send(address, arguments):
        try:
            client.send_message(address, arguments)
        except BlockingIOError:
            pass

    stream_cases = []
    for count in (1, 10, 100):
        for label, send in (("no send", lambda a, v: None), ("python-osc UDP", quiet_send)):
            s = Streamer(names[:count], 120, fps=60, send=send)
            stream_cases.append((f"{count:3d} track{'s' if count > 1 else ' '}, {label}", frame_loop(s)))
    runs = max(5, args.rounds // 3)
    best = best_of_interleaved(stream_cases, runs)
    print(f"stream: {args.frames} frames a run, best of {runs} interleaved runs, per frame")
    for label, _ in stream_cases:
        per_frame = best[label] / args.frames
        print(f"  {label:36s} {per_frame * 1e6:8.1f} us   {per_frame * 60 * 100:5.1f} % of a frame at 60 fps")
    client.close()
    sink.close()


if __name__ == "__main__":
    main()
