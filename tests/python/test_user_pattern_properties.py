"""Random input to SampledPattern, PatternLibrary and SampledRecording.

Each outcome is checked against a small model of the rules: either an object
that behaves as the model says, or exactly the exception (and message) the
model predicts. Nothing may crash or half-build an object.
"""

import math

import pytest
from hypothesis import event, given, settings
from hypothesis import strategies as st

import velmora
from velmora import PatternLibrary, SampledPattern, SampledRecording

INT32_MIN, INT32_MAX = -2 ** 31, 2 ** 31 - 1
BUILTINS = {e["name"]: e for e in velmora.catalogue()}

SETTINGS = settings(max_examples=150, deadline=None)

# ---------------------------------------------------------------------------
# Model.


def text_bytes(t):
    return t.encode("utf-8") if isinstance(t, str) else bytes(t)


def is_identifier(b):
    return (1 <= len(b) <= 128 and 0x61 <= b[0] <= 0x7A
            and all(0x61 <= c <= 0x7A or 0x30 <= c <= 0x39 or c == 0x5F for c in b))


def in_unit_range(v):
    return math.isfinite(v) and -1.0 <= v <= 1.0


def decoded(t):
    """The str a text argument reads back as, or None when it is not UTF-8."""
    try:
        return text_bytes(t).decode("utf-8")
    except UnicodeDecodeError:
        return None


def pattern_outcome(name, rows):
    """TypeError, a ValueError message, or None for a valid pattern."""
    if any(len(r) != 3 for r in rows):
        return TypeError
    if not is_identifier(text_bytes(name)):
        return "Invalid pattern name"
    if not 1 <= len(rows) <= 65535:
        return "A pattern requires 1..65535 samples (one per pip)"
    if not all(in_unit_range(v) for r in rows for v in r):
        return "Pattern samples must be finite and within [-1, 1]"
    return None


def dimensions_of(rows):
    if any(r[2] != 0 for r in rows):
        return 3
    if any(r[1] != 0 for r in rows):
        return 2
    return 1


def expect_outcome(outcome, make):
    event("refused: %s" % (outcome.__name__ if outcome is TypeError else outcome) if outcome else "built")
    if outcome is TypeError:
        with pytest.raises(TypeError):
            make()
        return None
    if isinstance(outcome, str):
        with pytest.raises(ValueError) as e:
            make()
        assert str(e.value) == outcome
        return None
    return make()


# ---------------------------------------------------------------------------
# Strategies.

identifiers = st.from_regex(r"[a-z][a-z0-9_]{0,12}", fullmatch=True)
wild_names = st.one_of(st.text(max_size=8), st.binary(max_size=8),
                       st.sampled_from(["a" * 128, "a" * 129, "", "_a", "9a", "aB", "a-b", "é", "a\x00"]))
descriptions = st.one_of(st.text(max_size=20), st.binary(max_size=12))
unit_coordinates = st.one_of(st.floats(-1.0, 1.0), st.integers(-1, 1), st.sampled_from([0.0, -0.0, 1.0, -1.0]))
bad_coordinates = st.one_of(
    st.floats(min_value=1.0, exclude_min=True), st.floats(max_value=-1.0, exclude_max=True),
    st.sampled_from([math.nextafter(1.0, 2.0), math.nextafter(-1.0, -2.0), 2, -2,
                     float("nan"), float("inf"), float("-inf")]),
)
coordinates = st.one_of(unit_coordinates, bad_coordinates)


def sometimes(draw, one_in=6):
    return draw(st.integers(0, one_in - 1)) == one_in - 1


@st.composite
def names(draw):
    """An identifier as str, bytes or bytearray; now and then arbitrary text."""
    if sometimes(draw, 4):
        return draw(wild_names)
    name = draw(identifiers)
    form = draw(st.sampled_from([str, str, bytes, bytearray]))
    return name if form is str else form(name.encode())


@st.composite
def flawed_rows(draw, width, max_rows):
    """In-range rows of the given width, sometimes none, sometimes with a bad
    value or a row of another length put in."""
    if sometimes(draw, 8):
        return []
    rows = draw(st.lists(st.lists(unit_coordinates, min_size=width, max_size=width), min_size=1, max_size=max_rows))
    if width > 0 and sometimes(draw):
        i = draw(st.integers(0, len(rows) - 1))
        rows[i][draw(st.integers(0, width - 1))] = draw(bad_coordinates)
    if sometimes(draw):
        i = draw(st.integers(0, len(rows) - 1))
        length = draw(st.sampled_from([k for k in range(width + 3) if k != width]))
        rows[i] = draw(st.lists(coordinates, min_size=length, max_size=length))
    return rows


rows_any = flawed_rows(3, 12)
pips = st.one_of(st.integers(-300, 300), st.integers(INT32_MIN, INT32_MAX),
                 st.integers(-2 ** 40, 2 ** 40), st.sampled_from([INT32_MIN, INT32_MAX, 2 ** 31, -2 ** 31 - 1]))


# ---------------------------------------------------------------------------
# SampledPattern.


@SETTINGS
@given(name=names(), description=descriptions, rows=rows_any, probe=st.lists(pips, max_size=6))
def test_pattern_is_valid_or_refused_as_documented(name, description, rows, probe):
    outcome = pattern_outcome(name, rows)
    p = expect_outcome(outcome, lambda: SampledPattern(name, description, rows))
    if p is None:
        return
    assert p.name == text_bytes(name).decode("ascii")
    text = decoded(description)
    if text is None:
        with pytest.raises(UnicodeDecodeError):
            p.description
    else:
        assert p.description == text
    n = len(rows)
    assert p.period_pips == n
    for pip in probe:
        if INT32_MIN <= pip <= INT32_MAX:
            assert p.sample(pip).as_tuple() == tuple(float(v) for v in rows[pip % n])
        else:
            with pytest.raises(TypeError):
                p.sample(pip)
    if p.name not in BUILTINS and text is not None:
        entry = PatternLibrary([p]).catalogue()[-1]
        assert entry == {"name": p.name, "description": text, "period_pips": n, "dimensions": dimensions_of(rows)}


# ---------------------------------------------------------------------------
# PatternLibrary.

LIBRARY_NAMES = ["bounce", "lfo_breathe", "helix", "wiggle", "a", "b"]


@st.composite
def library_patterns(draw):
    """A list of (pattern, rows, description) built from a few names, with
    exact and altered copies of built-ins among them."""
    out = []
    for _ in range(draw(st.integers(0, 5))):
        name = draw(st.sampled_from(LIBRARY_NAMES))
        builtin = BUILTINS.get(name)
        kind = draw(st.sampled_from(["exact", "value", "description", "length", "own"])) if builtin else "own"
        if kind == "own":
            rows = draw(st.lists(st.tuples(unit_coordinates, unit_coordinates, unit_coordinates),
                                 min_size=1, max_size=8))
            description = draw(st.text(max_size=10))
        else:
            period = builtin["period_pips"] + (draw(st.sampled_from([-1, 1])) if kind == "length" else 0)
            rows = [velmora.sample(name, i).as_tuple() for i in range(period)]
            description = builtin["description"]
            if kind == "value":
                i = draw(st.integers(0, period - 1))
                axis = draw(st.integers(0, 2))
                row = list(rows[i])
                row[axis] = math.nextafter(row[axis], 0.0 if row[axis] > 0 else 1.0)
                rows[i] = tuple(row)
            elif kind == "description":
                description = description + draw(st.sampled_from([" ", ".", "x"]))
        out.append((SampledPattern(name, description, rows), rows, description))
    return out


def library_outcome(given_patterns):
    """A ValueError message or the list of kept (pattern, rows, description)."""
    seen, total, kept = set(), 0, []
    for p, rows, description in given_patterns:
        if p.name in seen:
            return "Duplicate pattern name: " + p.name
        seen.add(p.name)
        total += len(rows)
        builtin = BUILTINS.get(p.name)
        if builtin is None:
            kept.append((p, rows, description))
            continue
        same = (description == builtin["description"] and len(rows) == builtin["period_pips"]
                and all(tuple(r) == velmora.sample(p.name, i).as_tuple() for i, r in enumerate(rows)))
        if not same:
            return "Cannot override default pattern: " + p.name
    return kept


@SETTINGS
@given(given_patterns=library_patterns(), probe=st.lists(st.one_of(st.integers(-300, 300), st.integers(INT32_MIN, INT32_MAX)),
                                               max_size=4),
       unknown=st.sampled_from(["c", "Bounce", "wiggle_", ""]))
def test_library_is_valid_or_refused_as_documented(given_patterns, probe, unknown):
    outcome = library_outcome(given_patterns)
    event("refused: " + outcome.split(":")[0] if isinstance(outcome, str) else "built with %d own" % len(outcome))
    make = lambda: PatternLibrary([p for p, _, _ in given_patterns])
    if isinstance(outcome, str):
        with pytest.raises(ValueError) as e:
            make()
        assert str(e.value) == outcome
        return
    lib = make()
    own = [{"name": p.name, "description": d, "period_pips": len(r), "dimensions": dimensions_of(r)}
           for p, r, d in outcome]
    assert lib.catalogue() == velmora.catalogue() + own
    for pip in probe:
        for p, rows, _ in outcome:
            assert lib.sample(p.name, pip).as_tuple() == tuple(float(v) for v in rows[pip % len(rows)])
        for name in ("bounce", "lfo_breathe", "helix"):
            assert lib.sample(name, pip).as_tuple() == velmora.sample(name, pip).as_tuple()
        if unknown not in {p.name for p, _, _ in outcome}:
            with pytest.raises(ValueError) as e:
                lib.sample(unknown, pip)
            assert str(e.value) == "Unknown dance rudiment: " + unknown


# ---------------------------------------------------------------------------
# SampledRecording.

good_bpm = st.floats(0.5, 1000.0)
bad_bpm = st.one_of(st.floats(allow_nan=True, allow_infinity=True),
                    st.sampled_from([0.0, -0.0, -1.0, 1e-308, 3.35e-307, 5e-324, 1.7976931348623157e308]))
start_pips = st.one_of(st.integers(-20, 20), st.integers(INT32_MIN, INT32_MAX),
                       st.sampled_from([INT32_MAX - 1, INT32_MAX - 4, INT32_MIN]))


@st.composite
def recordings(draw):
    """A valid recording's arguments with, each now and then, one thing broken."""
    axes = draw(st.lists(st.one_of(identifiers, st.sampled_from(["pan", "tilt", "roll"])),
                         min_size=1, max_size=4, unique=True))
    if sometimes(draw):
        axes.insert(draw(st.integers(0, len(axes))), draw(wild_names))
    if sometimes(draw):
        axes.insert(draw(st.integers(0, len(axes))), draw(st.sampled_from(axes)))
    if sometimes(draw, 10):
        axes = []
    axes = [a.encode() if sometimes(draw, 5) and isinstance(a, str) else a for a in axes]
    start = draw(start_pips)
    if sometimes(draw, 10):
        start = draw(st.sampled_from([INT32_MAX, 2 ** 31, -2 ** 31 - 1]))
    return dict(
        name=draw(names()),
        dimensions=axes,
        samples=draw(flawed_rows(len(axes), 6)),
        bpm=draw(bad_bpm) if sometimes(draw) else draw(good_bpm),
        beat_zero_seconds=draw(st.floats(allow_nan=True, allow_infinity=True)) if sometimes(draw)
        else draw(st.floats(-1e6, 1e6)),
        start_pip=start,
    )


def recording_outcome(a):
    if not INT32_MIN <= a["start_pip"] <= INT32_MAX:
        return TypeError
    if not is_identifier(text_bytes(a["name"])):
        return "Invalid identifier"
    bpm, origin = a["bpm"], a["beat_zero_seconds"]
    if not (math.isfinite(bpm) and bpm > 0 and math.isfinite(60.0 / bpm) and math.isfinite(origin)):
        return "A finite positive BPM and beat origin are required"
    axes, rows = a["dimensions"], a["samples"]
    if not axes or not rows or len(rows) > 8388608 // len(axes) or a["start_pip"] + len(rows) > INT32_MAX:
        return "Empty recording or recording resource limit exceeded"
    seen = set()
    for axis in map(text_bytes, axes):
        if not is_identifier(axis):
            return "Invalid identifier"
        if axis in seen:
            return "Duplicate axis"
        seen.add(axis)
    for row in rows:
        if len(row) != len(axes):
            return "Ragged recording"
        if not all(in_unit_range(v) for v in row):
            return "Invalid sample"
    return None


@SETTINGS
@given(args=recordings(), probe=st.lists(pips, max_size=6))
def test_recording_is_valid_or_refused_as_documented(args, probe):
    outcome = recording_outcome(args)
    r = expect_outcome(outcome, lambda: SampledRecording(**args))
    if r is None:
        return
    start, rows = args["start_pip"], args["samples"]
    assert r.name == text_bytes(args["name"]).decode("ascii")
    assert r.dimensions == [text_bytes(a).decode("ascii") for a in args["dimensions"]]
    assert r.sample_count == len(rows)
    assert r.start_pip == start
    assert r.bpm == args["bpm"] and r.beat_zero_seconds == args["beat_zero_seconds"]
    for pip in probe + [start, start - 1, start + len(rows) - 1, start + len(rows)]:
        if not INT32_MIN <= pip <= INT32_MAX:
            with pytest.raises(TypeError):
                r.sample(pip)
        elif start <= pip < start + len(rows):
            assert r.sample(pip) == [float(v) for v in rows[pip - start]]
        else:
            with pytest.raises(IndexError) as e:
                r.sample(pip)
            assert str(e.value) == "Pip outside non-looping recording"
