"""Band music for the audio tests: MIDI files written with mido (General MIDI drums on channel 10,
a bass line and piano chords that change on the bar lines) and rendered to audio by fluidsynth with
Debian's General MIDI soundfont.

The pieces, drum patterns, parts and chords are in band.json. `write_piece` writes a piece's MIDI
file; `render` turns it into a wav at 22050 Hz; `truth` reads the MIDI's own beat and bar-start
times back through mido (its playback iteration over the merged tracks), so the tests measure the
audio against the score that made it, not against a formula of their own.
"""
from __future__ import annotations

import json
import os
import shutil
import subprocess
from typing import Any, Dict, List, NamedTuple, Sequence, Tuple

import mido
import numpy as np

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 22050
TPB = 480
DRUMS = 9                                                   # channel 10, counted from 1
BASS, PIANO = 0, 1                                          # channels
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "band.json")) as _f:
    SCORE = json.load(_f)


class Piece(NamedTuple):
    """A piece: `tempos` as (beat, bpm) events, `bars` bars of `meter` quarter-note beats,
    `style` the drum pattern (a key of the score's "styles")."""

    tempos: Sequence[Tuple[float, float]]
    bars: int
    meter: int
    style: str


def ramp(first: float, last: float, from_beat: int, to_beat: int) -> List[Tuple[float, float]]:
    """Tempo events every half beat from `first` bpm at `from_beat` to `last` bpm at `to_beat`."""
    steps = 2 * (to_beat - from_beat)
    return [(from_beat + k / 2, first + (last - first) * k / steps) for k in range(steps + 1)]


def _piece(entry: Dict[str, Any]) -> Piece:
    tempos = [(float(beat), float(bpm)) for beat, bpm in entry["tempos"]]
    if "ramp" in entry:
        tempos += ramp(*entry["ramp"])
    return Piece(tempos, int(entry["bars"]), int(entry["meter"]), str(entry["style"]))


PIECES: Dict[str, Piece] = {name: _piece(entry) for name, entry in SCORE["pieces"].items()}
FOUR_FOUR = [name for name, piece in PIECES.items() if piece.meter == 4]


def _drums(style: str, beat_in_bar: int) -> List[Tuple[float, int, int]]:
    """(offset in beats, note, velocity) of the drum hits in one beat of a bar."""
    return [(float(hit["at"]), int(SCORE["drums"][hit["drum"]]), int(hit["velocity"]))
            for hit in SCORE["styles"][style] if hit["beats"] == "all" or beat_in_bar in hit["beats"]]


def write_piece(piece: Piece, path: str) -> str:
    """Writes `piece` as a format-1 MIDI file: a conductor track (tempo, meter) and one track each
    for drums, bass and piano."""
    conductor = [(0, mido.MetaMessage("time_signature", numerator=piece.meter, denominator=4))]
    conductor += [(int(round(beat * TPB)), mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(bpm)))
                  for beat, bpm in piece.tempos]
    drums: List[Tuple[int, mido.Message]] = []
    bass: List[Tuple[int, mido.Message]] = [(0, mido.Message("program_change", program=33, channel=BASS))]
    piano: List[Tuple[int, mido.Message]] = [(0, mido.Message("program_change", program=0, channel=PIANO))]

    def note(events: List[Tuple[int, mido.Message]], channel: int, key: int, velocity: int,
             start: float, length: float) -> None:
        on = int(round(start * TPB))
        events.append((on, mido.Message("note_on", channel=channel, note=key, velocity=velocity)))
        events.append((on + int(round(length * TPB)), mido.Message("note_off", channel=channel, note=key)))

    parts = SCORE["parts"][str(piece.meter)]
    chords = SCORE["chords"]
    for bar in range(piece.bars):
        root, triad = chords[bar % len(chords)]
        first = bar * piece.meter
        if bar % SCORE["crash_every_bars"] == 0:
            note(drums, DRUMS, SCORE["drums"]["crash"], 90, first, 0.5)
        for k in range(piece.meter):
            for offset, key, velocity in _drums(piece.style, k):
                note(drums, DRUMS, key, velocity, first + k + offset, 0.25)
        for b in parts["bass"]:
            note(bass, BASS, root + b["step"], b["velocity"], first + b["at"], b["length"])
        for p in parts["piano"]:
            for key in triad:
                note(piano, PIANO, key, p["velocity"], first + p["at"], p["length"])
    end = piece.bars * piece.meter * TPB
    mid = mido.MidiFile(type=1, ticks_per_beat=TPB)
    for events in (conductor, drums, bass, piano):
        track = mido.MidiTrack()
        now = 0
        for tick, msg in sorted(events, key=lambda e: (e[0], e[1].type == "note_on")):
            track.append(msg.copy(time=tick - now))
            now = tick
        track.append(mido.MetaMessage("end_of_track", time=max(end + TPB - now, 0)))
        mid.tracks.append(track)
    mid.save(path)
    return path


def render(midi_path: str, wav_path: str) -> str:
    """The MIDI file rendered by fluidsynth to `wav_path` (mono samples are read by the tests)."""
    if shutil.which("fluidsynth") is None or not os.path.exists(SOUNDFONT):
        raise RuntimeError("rendering band audio needs Debian's fluidsynth and fluid-soundfont-gm "
                           "(tests/run_all.sh installs them)")
    subprocess.run(["fluidsynth", "-ni", "-q", "-F", wav_path, "-r", str(RATE), SOUNDFONT, midi_path],
                   check=True, capture_output=True, timeout=120)
    return wav_path


def truth(midi_path: str, piece: Piece) -> Tuple[np.ndarray, np.ndarray]:
    """The clock times of every beat of the piece and of its bar starts, as mido plays the file."""
    mid = mido.MidiFile(midi_path)
    tick = 0
    seconds = 0.0
    changes = [(0, 0.0, 500000)]
    for raw, played in zip(mid.merged_track, mid):
        tick += raw.time
        seconds += played.time
        if played.type == "set_tempo":
            changes.append((tick, seconds, played.tempo))
    beats = []
    for b in range(piece.bars * piece.meter):
        t = b * TPB
        k = max(i for i, c in enumerate(changes) if c[0] <= t)
        start_tick, start_seconds, tempo = changes[k]
        beats.append(start_seconds + mido.tick2second(t - start_tick, TPB, tempo))
    times = np.array(beats)
    return times, times[::piece.meter]


def map_beats(m: Any, span: Tuple[float, float]) -> np.ndarray:
    """A tempo map's beat times (whole beats) over the clock span (first, last), a beat beyond."""
    first, last = (int(np.floor(m.pips(t) / 64)) for t in span)
    out: np.ndarray = m.seconds(np.arange(first - 1, last + 3) * 64.0)
    return out


def beat_errors(m: Any, beats: np.ndarray) -> np.ndarray:
    """For each true beat, the signed distance (seconds) from it to the map's nearest beat."""
    grid = map_beats(m, (beats[0], beats[-1]))
    out: np.ndarray = grid[np.abs(beats[:, None] - grid[None, :]).argmin(axis=1)] - beats
    return out


def bar_errors(m: Any, bars: np.ndarray, meter: int) -> np.ndarray:
    """For each true bar start, the signed distance (seconds) from it to the map's nearest bar line."""
    lines = map_beats(m, (bars[0], bars[-1]))
    _bar, inside = m.bar_beat(lines)
    lines = lines[(inside < 1e-6) | (inside > meter - 1e-6)]     # the beats that start bars
    out: np.ndarray = lines[np.abs(bars[:, None] - lines[None, :]).argmin(axis=1)] - bars
    return out


def main() -> None:
    """Renders every piece, follows it with TempoMap.from_audio and prints how the map does."""
    import tempfile
    import warnings

    from velmora_kit import TempoMap

    warnings.simplefilter("ignore")
    with tempfile.TemporaryDirectory() as folder:
        for name, piece in PIECES.items():
            stem = os.path.join(folder, "piece")
            write_piece(piece, stem + ".mid")
            render(stem + ".mid", stem + ".wav")
            beats, bars = truth(stem + ".mid", piece)
            m = TempoMap.from_audio(stem + ".wav", beats_per_bar=piece.meter)
            bar, beat = bar_errors(m, bars, piece.meter), beat_errors(m, beats)
            print(f"{name:22s}  bar starts on a bar line (50 ms) {np.mean(np.abs(bar) <= 0.05):6.1%}"
                  f"  beats within 20 ms {np.mean(np.abs(beat) <= 0.02):6.1%}"
                  f"  median {np.median(beat) * 1000:+5.1f} ms")


if __name__ == "__main__":
    main()
