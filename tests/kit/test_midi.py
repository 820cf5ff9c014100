"""Tempo maps from standard MIDI files written here with mido: tempo and meter events on any track,
the conductor track's winning over the others', meters off the bar lines dropped, any ticks per
beat, and clear errors for files that cannot give a map."""
import io
import os
import pathlib
import struct
import subprocess
import sys
import warnings

import numpy as np
import pytest

import velmora
from velmora_kit import TempoMap
from velmora_kit.midi import MidiFileError, MidiTimingWarning, read_timing

mido = pytest.importorskip("mido")
MetaMessage, Message, MidiFile, MidiTrack = mido.MetaMessage, mido.Message, mido.MidiFile, mido.MidiTrack
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def track(*events):
    """A track from (absolute tick, message) pairs, in any order."""
    t = MidiTrack()
    now = 0
    for tick, msg in sorted(events, key=lambda e: e[0]):
        t.append(msg.copy(time=tick - now))
        now = tick
    return t


def notes(ticks, channel=0):
    out = []
    for tick in ticks:
        out += [(tick, Message("note_on", note=60, velocity=90, channel=channel)),
                (tick + 10, Message("note_off", note=60, velocity=0, channel=channel))]
    return out


def save(path, tracks, tpb, fmt=1):
    mid = MidiFile(type=fmt, ticks_per_beat=tpb)
    mid.tracks.extend(tracks)
    mid.save(str(path))
    return path


def mido_seconds(path, ticks):
    """Seconds at each tick by mido's own summation: its playback iteration over the merged track."""
    mid = MidiFile(str(path))
    tpb = mid.ticks_per_beat
    tick_at, secs_at, tempo_after = [0], [0.0], [500000]
    tick = 0
    secs = 0.0
    tempo = 500000
    for raw, played in zip(mid.merged_track, mid):
        tick += raw.time
        secs += played.time
        if played.type == "set_tempo":
            tempo = played.tempo
        tick_at.append(tick)
        secs_at.append(secs)
        tempo_after.append(tempo)
    out = []
    for t in ticks:
        j = int(np.searchsorted(tick_at, t, side="right")) - 1
        out.append(secs_at[j] + mido.tick2second(t - tick_at[j], tpb, tempo_after[j]))
    return np.array(out)


# -- the worked case: 120 bpm, then 60 bpm from beat 4, that event on track 1 -----------------

@pytest.mark.parametrize("tpb, change_tick, cases", [
    (480, 1920, [(2.0, 256), (3.0, 320), (0.5, 64), (1.0, 128), (10.0, 768), (-1.0, -128)]),
    (96, 384, [(2.0, 256), (3.0, 320), (0.5, 64), (10.0, 768)]),
    (96, 1920, [(2.0, 256), (10.0, 1280), (11.0, 1344), (3.0, 384)]),     # tick 1920 is beat 20 here
])
def test_tempo_event_on_track_one(tmp_path, tpb, change_tick, cases):
    path = save(tmp_path / "song.mid", [
        track((0, MetaMessage("track_name", name="conductor"))),
        track((change_tick, MetaMessage("set_tempo", tempo=1_000_000)), *notes(range(0, 8 * tpb, tpb))),
    ], tpb)
    m = TempoMap.from_midi(path)
    for seconds, pip in cases:
        assert m.pips(seconds) == pip, (seconds, m.pips(seconds))
        assert m.seconds(pip) == seconds
    assert m.bpm([0.0, 100.0]).tolist() == [120.0, 60.0]


def test_no_tempo_event_plays_at_120_bpm(tmp_path):
    path = save(tmp_path / "plain.mid", [track(*notes([0, 480, 960]))], 480, fmt=0)
    m = TempoMap.from_midi(path)
    assert m.pips([0.0, 0.5, 1.0, 60.0]).tolist() == [0, 64, 128, 7680]
    assert m.bar_beat(2.0) == (1, 0.0)


@pytest.mark.parametrize("tpb", [480, 96, 1, 7, 960, 32767])
@pytest.mark.parametrize("fmt", [0, 1])
def test_random_ticks_agree_with_mido(tmp_path, tpb, fmt):
    rng = np.random.default_rng(tpb * 10 + fmt)
    span = 8000 * tpb                                          # 8000 beats: over an hour
    events = [(int(t), MetaMessage("set_tempo", tempo=int(us)))
              for t, us in zip(rng.integers(0, span, 60), rng.integers(200_000, 2_000_000, 60))]
    events.append((0, MetaMessage("set_tempo", tempo=int(rng.integers(200_000, 2_000_000)))))
    events.append((span // 2, MetaMessage("set_tempo", tempo=600_000)))
    events.append((span // 2, MetaMessage("set_tempo", tempo=400_000)))    # the later one wins
    if fmt == 0:
        tracks = [track(*events, *notes(range(0, span, 37 * tpb + 1)))]
    else:  # no conductor track: tempo events spread over three later tracks
        parts = [events[0::3], events[1::3], events[2::3]]
        tracks = [track((0, MetaMessage("track_name", name="no tempo here"))), track(*parts[0]),
                  track(*parts[1], *notes(range(0, span, 37 * tpb + 1))), track(*parts[2])]
    path = save(tmp_path / "drift.mid", tracks, tpb, fmt)
    m = TempoMap.from_midi(path)
    ticks = np.concatenate([rng.integers(0, span + 10 * tpb, 10_000), [0, span // 2, span // 2 + 1]])
    want = mido_seconds(path, ticks)
    got = m.seconds(ticks * 64.0 / tpb)
    err = np.abs(got - want)
    assert err.max() <= 1e-9, (int(err.argmax()), err.max())
    assert np.max(np.abs(m.pips(want) - ticks * 64.0 / tpb)) <= 1e-6
    assert want.max() > 3600.0                                # hours of music


def test_time_signatures_on_any_track(tmp_path):
    # 4/4 bar 0, 7/8 from beat 4 (two bars of 3.5 beats) on track 2, 3/4 from beat 11 on track 1.
    path = save(tmp_path / "meters.mid", [
        track((0, MetaMessage("set_tempo", tempo=1_000_000))),           # 60 bpm: a beat a second
        track((11 * 96, MetaMessage("time_signature", numerator=3, denominator=4)), *notes([0, 96])),
        track((4 * 96, MetaMessage("time_signature", numerator=7, denominator=8))),
    ], 96)
    m = TempoMap.from_midi(path)
    cases = [(0.0, 0, 0.0), (3.75, 0, 3.75), (4.0, 1, 0.0), (7.5, 2, 0.0), (10.75, 2, 3.25),
             (11.0, 3, 0.0), (14.0, 4, 0.0), (-1.0, -1, 3.0)]
    for seconds, bar, beat in cases:
        assert m.bar_beat(seconds) == (bar, beat), seconds
    assert [m.next_bar_pip(p) for p in (1, 257, 481, 700, 705)] == [256, 480, 704, 704, 896]
    assert [tuple(x) for x in m.meters] == [(0.0, 4.0), (4.0, 3.5), (11.0, 3.0)]


# -- the conductor track and meters off the bar lines --------------------------------------------

def abc2midi_like(tmp_path, tpb=480):
    """A 16-bar tune laid out as abc2midi writes one: a conductor track (meter, key, tempo), the
    melody, and accompaniment tracks that repeat meter events wherever their parts start, off the
    bar lines. Bar 8 changes the tempo on the conductor track."""
    meter = MetaMessage("time_signature", numerator=4, denominator=4)
    conductor = track((0, meter), (0, MetaMessage("key_signature", key="G")),
                      (0, MetaMessage("set_tempo", tempo=600_000)),
                      (8 * 4 * tpb, MetaMessage("set_tempo", tempo=450_000)))
    melody = track((0, meter), *notes(range(0, 64 * tpb, tpb // 2)))
    chords = track((5, meter), (3 * tpb + 7, meter), (37 * tpb, meter.copy(numerator=2)),
                   *notes(range(5, 64 * tpb, 2 * tpb), channel=1))
    bass = track((tpb // 2, meter.copy(numerator=3, denominator=8)), *notes(range(tpb // 2, 64 * tpb, tpb), 2))
    return save(tmp_path / "tune.mid", [conductor, melody, chords, bass], tpb)


def test_abc2midi_tune_reads_as_its_sixteen_bars(tmp_path):
    path = abc2midi_like(tmp_path)
    with pytest.warns(MidiTimingWarning) as seen:
        m = TempoMap.from_midi(path)
    left_out = [str(w.message) for w in seen if "left out" in str(w.message)]
    assert len(left_out) == 1 and "5 time_signature events on tracks after the first" in left_out[0], \
        [str(w.message) for w in seen]
    assert [tuple(x) for x in m.meters] == [(0.0, 4.0)]
    starts = mido_seconds(path, np.arange(17) * 4 * 480)
    bars, beats = m.bar_beat(starts)
    off = bars * 4.0 + beats - np.arange(17) * 4.0             # beats from the start of bar k
    assert np.max(np.abs(off)) <= 1e-9, [(k, int(b), float(x)) for k, (b, x) in enumerate(zip(bars, beats))]
    assert np.max(np.abs(m.seconds(np.arange(17) * 256.0) - starts)) <= 1e-12
    assert m.bpm([1.0, 30.0]).tolist() == [100.0, 60_000_000 / 450_000]


def test_conductor_tempos_win_over_later_tracks(tmp_path):
    path = save(tmp_path / "stray.mid", [
        track((0, MetaMessage("set_tempo", tempo=500_000)), (960, MetaMessage("set_tempo", tempo=1_000_000))),
        track((480, MetaMessage("set_tempo", tempo=250_000)), *notes([0, 480, 960])),
    ], 480)
    with pytest.warns(MidiTimingWarning, match=r"stray.mid: 1 set_tempo event on tracks after the first "
                                                r"\(the first at tick 480 on track 1\) left out") as seen:
        m = TempoMap.from_midi(path)
    assert m.seconds([64.0, 128.0, 192.0]).tolist() == [0.5, 1.0, 2.0]
    with pytest.warns(MidiTimingWarning) as seen_direct:
        assert read_timing(path).tempos == [(0, 500_000), (960, 1_000_000)]
    # the warning names the caller's line, through either way in
    for record in (seen, seen_direct):
        assert [w.filename for w in record] == [__file__], [(w.filename, w.lineno) for w in record]


@pytest.mark.parametrize("events, kept, dropped", [
    # (tick in beats, numerator, denominator, track) at 96 ticks a beat; no meter on the first track
    ([(0, 4, 4, 1), (8, 3, 4, 2), (10, 4, 4, 1), (11, 6, 8, 2)], [(0, 4.0), (8, 3.0), (11, 3.0)],
     ["4/4 at tick 960 on track 1 dropped: it falls 0.667 of a bar"]),
    ([(1, 4, 4, 1), (5, 7, 8, 1), (8.5, 4, 4, 2), (9.5, 2, 4, 1)], [(1, 4.0), (5, 3.5), (8.5, 4.0)],
     ["2/4 at tick 912 on track 1 dropped: it falls 0.25 of a bar"]),        # an anacrusis of one beat
    ([(0, 5, 4, 1), (0, 3, 4, 2), (3, 2, 4, 1), (4, 4, 4, 2)], [(0, 3.0), (3, 2.0)],
     ["4/4 at tick 384 on track 2 dropped: it falls 0.5 of a bar"]),         # the later of one tick wins
])
def test_time_signatures_off_the_bar_lines_are_dropped(tmp_path, events, kept, dropped):
    parts = {1: [], 2: []}
    for beat, num, den, k in events:
        parts[k].append((int(beat * 96), MetaMessage("time_signature", numerator=num, denominator=den)))
    path = save(tmp_path / "meters.mid", [track((0, MetaMessage("set_tempo", tempo=1_000_000))),
                                          track(*parts[1]), track(*parts[2])], 96)
    with warnings.catch_warnings(record=True) as seen:
        warnings.simplefilter("always")
        m = TempoMap.from_midi(path)
    said = [str(w.message) for w in seen if issubclass(w.category, MidiTimingWarning)]
    assert len(said) == len(dropped) and all(d in s for d, s in zip(dropped, said)), said
    assert [tuple(x) for x in m.meters] == [(0.0, 4.0)] * (kept[0][0] != 0) + kept


def test_file_objects_and_paths(tmp_path):
    path = save(tmp_path / "obj.mid", [track((960, MetaMessage("set_tempo", tempo=250_000)))], 480)
    by_path = TempoMap.from_midi(pathlib.Path(path))
    with open(path, "rb") as f:
        by_file = TempoMap.from_midi(f)
    by_bytes = TempoMap.from_midi(io.BytesIO(path.read_bytes()))
    s = np.linspace(-2, 30, 77)
    assert np.array_equal(by_path.pips(s), by_file.pips(s)) and np.array_equal(by_path.pips(s), by_bytes.pips(s))
    assert by_path.pips(1.5) == 128 + 0.5 * 256
    assert read_timing(path).tempos == [(960, 250_000)]


# -- files that cannot give a map ---------------------------------------------------------------

def good_bytes(tmp_path):
    path = save(tmp_path / "good.mid", [
        track((0, MetaMessage("set_tempo", tempo=500_000)), (480, MetaMessage("time_signature")),
              (1920, MetaMessage("set_tempo", tempo=1_000_000))),
        track(*notes(range(0, 4800, 240))),
        track(*notes([0, 100], channel=2)),
    ], 480)
    return path.read_bytes()


def header(fmt=1, ntracks=1, division=480, length=6):
    return b"MThd" + struct.pack(">LHHH", length, fmt, ntracks, division)


EOT = b"\x00\xff\x2f\x00"


def chunk(body, size=None):
    return b"MTrk" + struct.pack(">L", len(body) if size is None else size) + body


BAD = {
    "empty": (b"", "not a MIDI file"),
    "riff": (b"RIFF\x24\x00\x00\x00WAVEfmt ", "not a MIDI file"),
    "text": (b"hello, this is not music at all\n" * 4, "not a MIDI file"),
    "short header chunk": (b"MThd" + struct.pack(">LHH", 4, 1, 1) + chunk(EOT), "fewer than the 6"),
    "header cut": (header()[:11], "truncated inside the MThd"),
    "smpte 25": (header(division=0xE728) + chunk(EOT), "SMPTE time division (25 frames a second, 40 ticks"),
    "smpte 30": (header(division=0xE250) + chunk(EOT), "SMPTE time division (30 frames"),
    "zero division": (header(division=0) + chunk(EOT), "0 ticks per beat"),
    "format 2": (header(fmt=2) + chunk(EOT), "format 2"),
    "format 7": (header(fmt=7) + chunk(EOT), "unknown format 7"),
    "no tracks": (header(ntracks=0), "declares no tracks"),
    "format 0, two tracks": (header(fmt=0, ntracks=2) + chunk(EOT) + chunk(EOT), "format 0 but declares 2"),
    "missing track": (header(ntracks=2) + chunk(EOT), "declares 2 tracks but the file holds 1"),
    "extra track": (header(ntracks=1) + chunk(EOT) + chunk(b"\x00\xff\x51\x03\x07\xa1\x20" + EOT),
                    "declares 1 track but the file holds 2"),
    "track too long": (header() + chunk(EOT, size=40), "track 0 at byte 14 declares 40 bytes but only 4"),
    "stray bytes": (header() + chunk(EOT) + b"MT", "2 stray bytes"),
    "event past chunk": (header(ntracks=2) + chunk(b"\x00\xff\x51\x03\x07", size=5) + chunk(EOT),
                         "track 0 is malformed: an event runs past"),
    "bad data byte": (header() + chunk(b"\x00\x90\x3c\xff" + EOT), "track 0 is malformed"),
    "running status": (header() + chunk(b"\x00\x3c\x40" + EOT), "track 0 is malformed"),
    "no end of track": (header() + chunk(b"\x00\xff\x51\x03\x07\xa1\x20"), "does not end with an end-of-track"),
    "tempo zero": (header() + chunk(b"\x00\xff\x51\x03\x00\x00\x00" + EOT), "set_tempo at tick 0 on track 0 gives 0"),
    "meter 3/1": (header() + chunk(b"\x00\xff\x58\x04\x03\x00\x18\x08" + EOT), None),   # valid: 12 beats
    "meter 0/4": (header() + chunk(b"\x00\xff\x58\x04\x00\x02\x18\x08" + EOT), "time_signature at tick 0 on track 0 is 0/4"),
    "meter 3/2^9": (header() + chunk(b"\x00\xff\x58\x04\x03\x09\x18\x08" + EOT), "is 3/512"),
}


@pytest.mark.parametrize("name", sorted(BAD))
def test_bad_files_name_the_file_and_the_fault(tmp_path, name):
    data, words = BAD[name]
    path = tmp_path / "bad.mid"
    path.write_bytes(data)
    if words is None:
        assert TempoMap.from_midi(path).meters[0].beats_per_bar == 12.0
        return
    with pytest.raises(MidiFileError) as info:
        TempoMap.from_midi(path)
    assert str(path) in str(info.value) and words in str(info.value), str(info.value)
    assert info.value.__cause__ is None and info.value.__suppress_context__ or info.value.__context__ is None
    assert isinstance(info.value, ValueError) and info.value.source == str(path)


def test_every_truncation_of_a_good_file_is_refused(tmp_path):
    data = good_bytes(tmp_path)
    assert TempoMap.from_midi(io.BytesIO(data)).pips(3.0) == 320
    for cut in range(len(data)):
        f = io.BytesIO(data[:cut])
        f.name = f"cut-{cut}.mid"
        with pytest.raises(MidiFileError, match=f"cut-{cut}.mid: "):
            TempoMap.from_midi(f)


def test_corrupted_bytes_never_escape_as_parser_errors(tmp_path):
    # Random byte flips in the event data: either a map or a MidiFileError, nothing else.
    data = bytearray(good_bytes(tmp_path))
    rng = np.random.default_rng(11)
    maps = errors = 0
    for _ in range(400):
        bad = bytearray(data)
        for at in rng.integers(22, len(bad), 3):
            bad[at] = int(rng.integers(0, 256))
        try:
            TempoMap.from_midi(io.BytesIO(bytes(bad)))
            maps += 1
        except MidiFileError:
            errors += 1
    assert maps + errors == 400 and errors > 0


def test_missing_file_and_wrong_arguments(tmp_path):
    with pytest.raises(FileNotFoundError):
        TempoMap.from_midi(tmp_path / "nowhere.mid")
    with pytest.raises(TypeError, match="binary mode"):
        TempoMap.from_midi(io.StringIO("MThd"))
    with pytest.raises(TypeError, match="a path or a binary file object"):
        TempoMap.from_midi(42)


def test_follow_music_example_plays_in_time_with_a_midi_file(tmp_path):
    example = os.path.join(ROOT, "examples", "follow_music.py")
    path = save(tmp_path / "song.mid", [
        track((0, MetaMessage("time_signature", numerator=3, denominator=4))),
        track((1920, MetaMessage("set_tempo", tempo=1_000_000))),           # 60 bpm from 2 s
    ], 480)
    r = subprocess.run([sys.executable, example, str(path), "--fps", "2", "--seconds", "7", "--no-wait",
                        "--pattern", "bounce", "--then", "circle", "--switch-bar", "3", "--blend", "0"],
                       capture_output=True, text=True, timeout=60)
    assert r.returncode == 0, r.stderr
    rows = [line.replace("(", " ").replace(")", " ").replace(",", " ").split() for line in r.stdout.splitlines()[1:]]
    # seconds, bar and beat (from 1), bpm, pip, the pattern playing; 3/4 bars, 120 then 60 bpm
    got = [(float(w[0]), int(w[3]), float(w[5]), float(w[6]), float(w[9]), w[10]) for w in rows]
    beats = [1.0, 2.0, 3.0, 1.0, 2.0, 2.5, 3.0, 3.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 1.0]
    bars = [1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4]
    pips = [0, 64, 128, 192, 256, 288, 320, 352, 384, 416, 448, 480, 512, 544, 576]
    names = ["bounce"] * 8 + ["circle"] * 7          # the change on the line of bar 3, at 4.0 s
    assert got == [(i / 2, bar, beat, 120.0 if i < 4 else 60.0, pip, name)
                   for i, (bar, beat, pip, name) in enumerate(zip(bars, beats, pips, names))]
    for w, pip, name in zip(rows, pips, names):
        want = velmora.sample(name, pip).as_tuple()
        assert [float(v) for v in w[11:14]] == pytest.approx(want, abs=5e-4), (pip, name)
    bad = tmp_path / "bad.mid"
    bad.write_bytes(b"MThd\x00\x00\x00\x06\x00\x01\x00\x01\xe7\x28")
    r = subprocess.run([sys.executable, example, str(bad), "--no-wait"], capture_output=True, text=True, timeout=60)
    assert r.returncode == 1 and "SMPTE time division" in r.stderr and "Traceback" not in r.stderr
