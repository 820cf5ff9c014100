"""Tempo maps against the baselines they are held to, side by side in one run.

1. One frame: ``Player.offset(seconds)`` through a ``TempoMap`` (one constant tempo; a ten-hour map
   of 1200 tempo points, half of them ramps) against ``Player(bpm)`` and one ``velmora.sample``,
   in interleaved rounds; and ``TempoMap.pips(seconds)`` alone for one float.
2. Many times: ``TempoMap.pips`` and ``TempoMap.seconds`` of 10^6 random times in one call, against
   the same closed forms written in numpy (``searchsorted`` for the segment, then the formula on
   gathered segment values; the held tempo's one formula for the constant map).
3. ``TempoMap.from_midi`` of a file of 10^4 tempo events against mido's load of it plus a loop
   over its messages collecting the tempos.

Run after `pip install ".[numpy,midi]"` (or with PYTHONPATH at a build's src/python):
    python benchmarks/bench_tempo.py [--calls 20000] [--rounds 15] [--times 1000000] [--events 10000]
    python benchmarks/bench_tempo.py --smoke      # a few seconds: every case once, small sizes
"""
import argparse
import io
import statistics

import numpy as np

import velmora
from interleave import best_of_interleaved, per_call
from drifting_map import drifting_map
from velmora_kit import Player, TempoMap

NAME = "beat_house_classic_orbit"


def segments(m):
    """The map's segment starts, pips, tempos and slopes as numpy arrays, for the numpy baseline."""
    t = np.array([p.seconds for p in m.points])
    b = np.array([p.bpm for p in m.points])
    k = np.zeros(t.size)
    for i in range(t.size - 1):
        if m.points[i].ramp:
            k[i] = (b[i + 1] - b[i]) / (t[i + 1] - t[i])
    return t, m.pips(t), b, k


def numpy_pips(seg, s):
    t, p, b, k = seg
    i = np.searchsorted(t, s, side="right") - 1
    np.maximum(i, 0, out=i)
    dt = s - t[i]
    return p[i] + (dt * b[i] + 0.5 * k[i] * dt * dt) * 64.0 / 60.0


def numpy_seconds(seg, q):
    t, p, b, k = seg
    i = np.searchsorted(p, q, side="right") - 1
    np.maximum(i, 0, out=i)
    x = (q - p[i]) * 60.0 / 64.0
    bi = b[i]
    return t[i] + 2.0 * x / (bi + np.sqrt(np.maximum(bi * bi + 2.0 * k[i] * x, 0.0)))


def midi_file(events, rng):
    import mido
    mid = mido.MidiFile(ticks_per_beat=480)
    track = mido.MidiTrack()
    mid.tracks.append(track)
    for tempo, gap in zip(rng.integers(300_000, 900_000, events), rng.integers(1, 960, events)):
        track.append(mido.MetaMessage("set_tempo", tempo=int(tempo), time=int(gap)))
        track.append(mido.Message("note_on", note=60, velocity=64, time=0))
    track.append(mido.MetaMessage("end_of_track", time=0))
    out = io.BytesIO()
    mid.save(file=out)
    return out.getvalue()


def mido_and_a_loop(data):
    import mido
    tempos = []
    for track in mido.MidiFile(file=io.BytesIO(data)).tracks:
        tick = 0
        for msg in track:
            tick += msg.time
            if msg.type == "set_tempo":
                tempos.append((tick, msg.tempo))
    return tempos


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--calls", type=int, default=20000)
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--times", type=int, default=1_000_000)
    parser.add_argument("--events", type=int, default=10_000)
    parser.add_argument("--smoke", action="store_true", help="every case once at small sizes (a check that it runs)")
    args = parser.parse_args()
    if args.smoke:
        args.calls, args.rounds, args.times, args.events = 200, 1, 2000, 200
    rng = np.random.default_rng(1)
    drifting = drifting_map(rng)
    constant = TempoMap.constant(120)

    seconds = np.sort(rng.uniform(0, 36000, args.calls)).tolist()
    pips = [int(s * 128) for s in seconds]
    players = {}
    for label, tempo in (("bpm", 120), ("constant map", constant), ("1200-point map", drifting)):
        p = Player(tempo)
        p.play(NAME)
        players[label] = p
    cases = [("velmora.sample(name, pip)", lambda q: velmora.sample(NAME, q), pips)]
    cases += [(f"Player({label}).offset(s)", p.offset, seconds) for label, p in players.items()]
    cases += [("TempoMap.pips(s), constant", constant.pips, seconds),
              ("TempoMap.pips(s), 1200 points", drifting.pips, seconds)]
    results = {label: [] for label, _, _ in cases}
    for _ in range(args.rounds):                    # interleaved: one round of each, in turn
        for label, fn, a in cases:
            results[label].append(per_call(fn, a))
    ratios = {label: [r / b for r, b in zip(results[label], results[cases[0][0]])] for label, _, _ in cases}
    print(f"one frame: {args.calls} calls x {args.rounds} interleaved rounds, ns per call (loop included), "
          "median and range; ratio: median of the ratios within each round")
    for label, _, _ in cases:
        r = results[label]
        print(f"  {label:36s} {statistics.median(r):7.0f} ns ({min(r):.0f} to {max(r):.0f})   "
              f"{statistics.median(ratios[label]):5.2f} x velmora.sample")

    s = rng.uniform(-100, 36000, args.times)
    q = drifting.pips(s)
    seg = segments(drifting)
    many = [
        ("numpy: held tempo", lambda: 0.0 + (s - 0.0) * 120.0 * 64.0 / 60.0),
        ("TempoMap.pips, constant", lambda: constant.pips(s)),
        ("numpy: searchsorted + pips", lambda: numpy_pips(seg, s)),
        ("TempoMap.pips, 1200 points", lambda: drifting.pips(s)),
        ("numpy: searchsorted + seconds", lambda: numpy_seconds(seg, q)),
        ("TempoMap.seconds, 1200 points", lambda: drifting.seconds(q)),
        ("numpy: held tempo, seconds", lambda: 0.0 + (q - 0.0) * 60.0 / (120.0 * 64.0)),
        ("TempoMap.seconds, constant", lambda: constant.seconds(q)),
    ]
    runs = 1 if args.smoke else max(5, args.rounds // 3)
    best = best_of_interleaved(many, runs)
    print(f"{args.times} random times in one call, best of {runs} interleaved runs; each map against "
          "the numpy line above it")
    for n, (label, _) in enumerate(many):
        b = best[label]
        base = best[many[n - n % 2][0]]
        print(f"  {label:36s} {b * 1e3:7.2f} ms" + (f"   {b / base:5.2f} x numpy" if n % 2 else ""))

    try:
        data = midi_file(args.events, rng)
    except ImportError:
        print("from_midi: skipped (needs mido)")
        return
    midi = [("mido's load + a loop", lambda: mido_and_a_loop(data)),
            ("TempoMap.from_midi", lambda: TempoMap.from_midi(io.BytesIO(data)))]
    runs = 1 if args.smoke else max(5, args.rounds // 2)
    best = best_of_interleaved(midi, runs)
    print(f"a MIDI file of {args.events} tempo events, best of {runs} interleaved runs")
    for label, _ in midi:
        print(f"  {label:36s} {best[label] * 1e3:7.2f} ms   {best[label] / best[midi[0][0]]:5.2f} x mido's load + a loop")


if __name__ == "__main__":
    main()
