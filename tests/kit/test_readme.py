"""Every Python block of the README runs as written, each on its own, in a folder holding the
"song.mid" and "take.wav" its music blocks read (a MIDI file written here with mido, a click track
synthesised here); and the player block's first pattern is heard before it changes."""
import contextlib
import io
import os
import re

import numpy as np
import pytest

import velmora_kit
from velmora_kit import sample_at

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
README = os.path.join(ROOT, "README.md")
FENCE = re.compile(r"^```python\n(.*?)^```$", re.S | re.M)


def blocks():
    """(first line number, code) of every ```python block of the README."""
    with open(README, encoding="utf-8") as f:
        text = f.read()
    return [(text.count("\n", 0, m.start(1)) + 1, m.group(1)) for m in FENCE.finditer(text)]


def write_song(path):
    """A format-1 file: 4/4, 120 bpm for four bars, then 100 bpm, and notes on every beat for 16 bars."""
    mido = pytest.importorskip("mido")
    tpb = 480
    meta = mido.MidiTrack([
        mido.MetaMessage("time_signature", numerator=4, denominator=4, time=0),
        mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(120), time=0),
        mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(100), time=16 * tpb),
        mido.MetaMessage("end_of_track", time=48 * tpb),
    ])
    notes = mido.MidiTrack()
    for _ in range(64):
        notes.append(mido.Message("note_on", note=60, velocity=90, time=0))
        notes.append(mido.Message("note_off", note=60, velocity=0, time=tpb))
    mido.MidiFile(type=1, ticks_per_beat=tpb, tracks=[meta, notes]).save(str(path))


def write_take(path, rate=22050):
    """Eight seconds of clicks at 120 bpm, every fourth one louder, as a float WAV file."""
    sf = pytest.importorskip("soundfile")
    pytest.importorskip("librosa")
    y = np.zeros(8 * rate)
    n = int(0.03 * rate)
    tone = np.sin(2 * np.pi * 1000.0 * np.arange(n) / rate) * np.exp(-np.arange(n) / (0.004 * rate))
    for j in range(16):
        at = int(0.25 * rate + j * 0.5 * rate)
        y[at:at + n] += (0.9 if j % 4 == 0 else 0.45) * tone
    sf.write(str(path), y.astype(np.float32), rate, subtype="FLOAT")


@pytest.fixture(scope="module")
def music(tmp_path_factory):
    folder = tmp_path_factory.mktemp("readme")
    write_song(folder / "song.mid")
    write_take(folder / "take.wav")
    return folder


def run_block(line, code, folder):
    """Runs one block in a namespace of its own, in `folder`; returns what it printed."""
    here = os.getcwd()
    out = io.StringIO()
    try:
        os.chdir(folder)
        with contextlib.redirect_stdout(out):
            exec(compile(code, f"README.md, the block from line {line}", "exec"), {"__name__": "readme"})
    finally:
        os.chdir(here)
    return out.getvalue()


BLOCKS = blocks()


def test_the_readme_has_its_python_blocks():
    # the first lines, finding patterns, the kit, frame rates, following music and its player
    assert len(BLOCKS) >= 7, f"{len(BLOCKS)} python blocks in README.md"
    assert any("Player(128" in code for _, code in BLOCKS) and any("from_midi" in code for _, code in BLOCKS)


@pytest.mark.parametrize("line, code", BLOCKS, ids=[f"line-{line}" for line, _ in BLOCKS])
def test_block_runs_as_written(line, code, music):
    printed = run_block(line, code, music)
    if "lookup(\"helx\")" in code:
        assert "unknown pattern 'helx'; did you mean helix?" in printed, printed
    if "print(player)" in code:
        assert "main: circle from pip 256" in printed, printed


def test_the_players_first_pattern_sounds_before_the_change(music, monkeypatch):
    heard = []
    plays = []

    class Listening(velmora_kit.Player):
        def offset(self, seconds):
            value = super().offset(seconds)
            heard.append((seconds, float(self.clock.pips(seconds)), value))
            return value

        def play(self, pattern, **kwargs):
            change = super().play(pattern, **kwargs)
            plays.append((pattern, change))
            return change

    monkeypatch.setattr(velmora_kit, "Player", Listening)
    [(line, code)] = [(line, code) for line, code in BLOCKS if "Player(128" in code]
    run_block(line, code, music)
    assert [p for p, _ in plays] == ["helix", "circle"], plays
    cut = plays[1][1].start_pip
    before = [(s, pip, v) for s, pip, v in heard if pip < cut]
    assert before, f"no frame before the change at pip {cut}: the first pattern is never heard"
    for s, pip, v in before:
        want = sample_at("helix", pip, smooth=True)
        assert v == pytest.approx(want, abs=1e-12), f"at {s} s (pip {pip}): {v}, expected helix's {want}"
    assert any(any(abs(c) > 0.5 for c in v) for _, _, v in before), "helix stays near rest before the change"


def test_the_readme_starts_with_using_it():
    with open(README, encoding="utf-8") as f:
        text = f.read()
    headings = re.findall(r"^## (.+)$", text, re.M)
    order = ["Set-up", "Python", "Finding a pattern", "The kit: timing and batch sampling", "Following real music"]
    at = [headings.index(h) if h in headings else None for h in order]
    assert None not in at and at == sorted(at), f"README sections {headings}, expected {order} in this order"
    # the two set-up commands stay; what the test command does, its timings and platforms are in docs/testing.md
    for command in ("pip install . && python examples/demo.py", "bash tests/run_all.sh"):
        assert f"\n    {command}\n" in text, f"README lacks the command {command!r}"
    with open(os.path.join(ROOT, "docs", "testing.md"), encoding="utf-8") as f:
        testing = f.read()
    for moved in ("Then it runs, in this order", "**Platforms.**", "Steps 4 to 7 are most of its time"):
        assert moved in testing and moved not in text, f"{moved!r} belongs in docs/testing.md, not the README"
