"""A MIDI file written with mido whose tempo and meter change, with its bar lines and beats by hand.

Two bars of 4/4 at 120 bpm (a beat 0.5 s, a bar 2 s), then, from beat 8 (4 s), 3/4 at 100 bpm
(a beat 0.6 s, a bar 1.8 s): bar lines at 0, 2, 4, 5.8, 7.6, ... s.
"""
import mido

TPB = 480


def beat_times(until):
    """(time, bar, beat within the bar) of every whole beat up to `until` seconds."""
    out = [(k * 0.5, k // 4, k % 4) for k in range(8) if k * 0.5 <= until]
    k = 0
    while 4.0 + k * 0.6 <= until:
        out.append((4.0 + k * 0.6, 2 + k // 3, k % 3))
        k += 1
    return out


def bar_times(until):
    """(time, bar) of every bar line up to `until` seconds."""
    lines = [(0.0, 0), (2.0, 1)]
    b = 0
    while 4.0 + b * 1.8 <= until:
        lines.append((4.0 + b * 1.8, 2 + b))
        b += 1
    return [line for line in lines if line[0] <= until]


def write_song(path):
    conductor = mido.MidiTrack([
        mido.MetaMessage("time_signature", numerator=4, denominator=4, time=0),
        mido.MetaMessage("set_tempo", tempo=500000, time=0),
        mido.MetaMessage("time_signature", numerator=3, denominator=4, time=8 * TPB),
        mido.MetaMessage("set_tempo", tempo=600000, time=0),
    ])
    notes = mido.MidiTrack()
    for _ in range(40):
        notes.append(mido.Message("note_on", note=60, velocity=90, time=0))
        notes.append(mido.Message("note_off", note=60, velocity=0, time=TPB))
    f = mido.MidiFile(type=1, ticks_per_beat=TPB)
    f.tracks += [conductor, notes]
    f.save(path)
    return path
