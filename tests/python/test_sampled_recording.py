"""SampledRecording from Python: construction, conversion, limits and the pip range."""

import array
import math

import pytest

import velmora
from velmora import SampledRecording

from support import Index, IntOnly

BAD_IDENTIFIER = "Invalid identifier"
BAD_TEMPO = "A finite positive BPM and beat origin are required"
BAD_SIZE = "Empty recording or recording resource limit exceeded"
DUPLICATE_AXIS = "Duplicate axis"
RAGGED = "Ragged recording"
BAD_SAMPLE = "Invalid sample"
OUTSIDE = "Pip outside non-looping recording"

ROWS = [(0.0, 0.1), (0.2, 0.3), (0.4, 0.5)]


def take(**changes):
    args = dict(name="take", dimensions=["pan", "tilt"], samples=ROWS, bpm=120)
    args.update(changes)
    return SampledRecording(**args)


def raises(exc, message, make):
    with pytest.raises(exc) as e:
        make()
    assert str(e.value) == message


class Real:
    def __float__(self):
        return 97.5


# ---------------------------------------------------------------------------
# The worked example.


def test_take():
    r = take()
    assert r.name == "take"
    assert r.dimensions == ["pan", "tilt"]
    assert r.sample_count == 3 and type(r.sample_count) is int
    assert r.start_pip == 0 and type(r.start_pip) is int
    assert r.beat_zero_seconds == 0.0 and type(r.beat_zero_seconds) is float
    assert r.bpm == 120.0 and type(r.bpm) is float
    assert r.sample(1) == [0.2, 0.3]
    assert all(type(v) is float for v in r.sample(1))
    for pip in (3, -1, 2 ** 31 - 1, -2 ** 31):
        raises(IndexError, OUTSIDE, lambda: r.sample(pip))


def test_start_pip_moves_the_rows():
    r = take(start_pip=10)
    assert [r.sample(p) for p in (10, 11, 12)] == [list(row) for row in ROWS]
    for pip in (9, 13):
        raises(IndexError, OUTSIDE, lambda: r.sample(pip))
    n = take(start_pip=-2 ** 31)
    assert n.sample(-2 ** 31 + 2) == [0.4, 0.5]
    raises(IndexError, OUTSIDE, lambda: n.sample(2 ** 31 - 1))


def test_arguments_by_position_and_keyword():
    a = SampledRecording("take", ["pan"], [[0.5]], 90, -1.5, -7)
    b = SampledRecording(start_pip=-7, beat_zero_seconds=-1.5, bpm=90, samples=[[0.5]], dimensions=["pan"],
                         name="take")
    for r in (a, b):
        assert (r.name, r.dimensions, r.sample_count, r.bpm, r.beat_zero_seconds, r.start_pip) == (
            "take", ["pan"], 1, 90.0, -1.5, -7)
    with pytest.raises(TypeError):
        SampledRecording("take", ["pan"], [[0.5]])
    with pytest.raises(TypeError):
        SampledRecording("take", ["pan"], [[0.5]], 90, 0.0, 0, 1)
    with pytest.raises(TypeError):
        SampledRecording("take", ["pan"], [[0.5]], bpm=90, tempo=1)


def test_values_come_back_unchanged_in_axis_order():
    rows = [(1.0, -1.0, -0.0, 0.123456789012), (-0.5, 0, True, 5e-324)]
    r = SampledRecording("exact", ["w", "x", "y", "z"], rows, 120)
    for i, row in enumerate(rows):
        got = r.sample(i)
        assert got == [float(v) for v in row]
        assert [math.copysign(1, v) for v in got] == [math.copysign(1, v) for v in row]


# ---------------------------------------------------------------------------
# Conversion.


def test_pip_conversion():
    r = take(start_pip=1)
    assert r.sample(True) == [0.0, 0.1]
    assert r.sample(pip=2) == [0.2, 0.3]
    assert r.sample(Index(3)) == [0.4, 0.5]
    for bad in (1.0, IntOnly(1), "1", None, 2 ** 31):
        with pytest.raises(TypeError):
            r.sample(bad)
    with pytest.raises(TypeError):
        r.sample(pip_count=1)


def test_start_pip_converts_but_refuses_floats():
    assert take(start_pip=IntOnly(10)).start_pip == 10
    assert take(start_pip=Index(-10)).start_pip == -10
    assert take(start_pip=True).start_pip == 1
    for bad in (10.0, "10", None, 2 ** 31, -2 ** 31 - 1):
        with pytest.raises(TypeError):
            take(start_pip=bad)


def test_doubles_accept_any_real_number():
    assert take(bpm=Real()).bpm == 97.5
    assert take(bpm=True).bpm == 1.0
    assert take(beat_zero_seconds=-3).beat_zero_seconds == -3.0
    for bad in ("120", None, 1j):
        with pytest.raises(TypeError):
            take(bpm=bad)
        with pytest.raises(TypeError):
            take(beat_zero_seconds=bad)


@pytest.mark.parametrize(
    "changes, dimensions, count",
    [
        (dict(name=b"take"), ["pan", "tilt"], 3),
        (dict(name=bytearray(b"take")), ["pan", "tilt"], 3),
        (dict(dimensions=(b"pan", bytearray(b"tilt"))), ["pan", "tilt"], 3),
        (dict(dimensions=(d for d in ["pan", "tilt"])), ["pan", "tilt"], 3),
        (dict(dimensions={"pan": 0, "tilt": 1}.keys()), ["pan", "tilt"], 3),
        (dict(dimensions={"pan"}, samples=[[0.5]]), ["pan"], 1),
        (dict(dimensions=map(str, ["pan", "tilt"])), ["pan", "tilt"], 3),
        (dict(samples=(list(r) for r in ROWS)), ["pan", "tilt"], 3),
        (dict(samples={0.0: 0.1, 0.2: 0.3}.items()), ["pan", "tilt"], 2),
        (dict(samples={"a": (0.0, 0.1)}.values()), ["pan", "tilt"], 1),
        (dict(samples=zip([0.0, 0.2], [0.1, 0.3])), ["pan", "tilt"], 2),
        (dict(samples=map(tuple, ROWS)), ["pan", "tilt"], 3),
        (dict(samples={(0.0, 0.1)}), ["pan", "tilt"], 1),
        (dict(samples=[array.array("d", r) for r in ROWS]), ["pan", "tilt"], 3),
        (dict(samples=[range(0, 2)]), ["pan", "tilt"], 1),
    ],
)
def test_accepted_argument_kinds(changes, dimensions, count):
    r = take(**changes)
    assert r.name == "take"
    assert r.dimensions == dimensions
    assert r.sample_count == count


@pytest.mark.parametrize(
    "changes",
    [
        dict(name=None), dict(name=1), dict(name="t\udcff"),
        dict(dimensions="pan"), dict(dimensions=b"pan"), dict(dimensions={"pan": 1}), dict(dimensions=None),
        dict(dimensions=["pan", None]), dict(dimensions=[1]), dict(dimensions=iter(["pan"])),
        dict(samples="ab"), dict(samples=["ab"]), dict(samples=[b"ab"]), dict(samples=[(0.0, "0.1")]),
        dict(samples=[(0.0, None)]), dict(samples=[0.0, 0.1]), dict(samples={(0.0, 0.1): 1}),
        dict(samples=[iter([0.0, 0.1])]), dict(samples=[(0.0, 10 ** 400)]),
        # A conversion failure comes before every value check.
        dict(name="Bad", samples=[(0.0, "x")]),
    ],
)
def test_unconvertible_arguments_raise_type_error(changes):
    with pytest.raises(TypeError):
        take(**changes)


def test_later_changes_to_the_callers_data_change_nothing():
    rows = [[0.1, 0.2], [0.3, 0.4]]
    axes = ["pan", "tilt"]
    r = SampledRecording("r", axes, rows, 120)
    rows[0][0] = 0.9
    rows.append([0.5, 0.6])
    axes.append("roll")
    assert r.sample_count == 2
    assert r.sample(0) == [0.1, 0.2]
    assert r.dimensions == ["pan", "tilt"]
    got = r.dimensions
    got.append("roll")
    got[0] = "x"
    assert r.dimensions == ["pan", "tilt"]
    row = r.sample(1)
    row[0] = 1.0
    assert r.sample(1) == [0.3, 0.4]


# ---------------------------------------------------------------------------
# Validation.


@pytest.mark.parametrize(
    "changes, message",
    [
        (dict(name="Take"), BAD_IDENTIFIER),
        (dict(name=""), BAD_IDENTIFIER),
        (dict(name="t" * 129), BAD_IDENTIFIER),
        (dict(name="täke"), BAD_IDENTIFIER),
        (dict(dimensions=["pan", "Tilt"]), BAD_IDENTIFIER),
        (dict(dimensions=["pan", ""]), BAD_IDENTIFIER),
        (dict(dimensions=["a" * 129, "tilt"]), BAD_IDENTIFIER),
        (dict(dimensions=["pan", "pan"]), DUPLICATE_AXIS),
        (dict(bpm=0), BAD_TEMPO),
        (dict(bpm=-0.0), BAD_TEMPO),
        (dict(bpm=-120), BAD_TEMPO),
        (dict(bpm=float("nan")), BAD_TEMPO),
        (dict(bpm=float("inf")), BAD_TEMPO),
        (dict(bpm=1e-308), BAD_TEMPO),
        (dict(bpm=5e-324), BAD_TEMPO),
        (dict(beat_zero_seconds=float("nan")), BAD_TEMPO),
        (dict(beat_zero_seconds=float("-inf")), BAD_TEMPO),
        (dict(samples=[]), BAD_SIZE),
        (dict(dimensions=[]), BAD_SIZE),
        (dict(start_pip=2 ** 31 - 3), BAD_SIZE),
        (dict(samples=[(0.0, 0.1), (0.2, 0.3, 0.4)]), RAGGED),
        (dict(samples=[(0.0, 0.1), (0.2,)]), RAGGED),
        (dict(samples=[(0.0, 0.1), ()]), RAGGED),
        (dict(samples=[(0.0, 1.5)]), BAD_SAMPLE),
        (dict(samples=[(0.0, math.nextafter(1.0, 2.0))]), BAD_SAMPLE),
        (dict(samples=[(-2, 0.0)]), BAD_SAMPLE),
        (dict(samples=[(0.0, float("nan"))]), BAD_SAMPLE),
        (dict(samples=[(float("-inf"), 0.0)]), BAD_SAMPLE),
    ],
)
def test_invalid_values_raise_value_error(changes, message):
    raises(ValueError, message, lambda: take(**changes))


@pytest.mark.parametrize(
    "changes, message",
    [
        (dict(name="Bad", bpm=0), BAD_IDENTIFIER),
        (dict(name="", samples=[]), BAD_IDENTIFIER),
        (dict(bpm=0, dimensions=[]), BAD_TEMPO),
        (dict(dimensions=["Bad", "Bad"], samples=[]), BAD_SIZE),
        (dict(dimensions=[], samples=[(1.5,)]), BAD_SIZE),
        (dict(dimensions=["pan", "pan"], start_pip=2 ** 31 - 2), BAD_SIZE),
        (dict(dimensions=["pan", "pan"], samples=[(2.0,)]), DUPLICATE_AXIS),
        (dict(dimensions=["pan", "pan", "Bad"], samples=[(0.0,) * 3]), DUPLICATE_AXIS),
        (dict(dimensions=["pan", "Bad", "pan"], samples=[(0.0,) * 3]), BAD_IDENTIFIER),
        (dict(samples=[(0.0, 1.5), (0.0,)]), BAD_SAMPLE),
        (dict(samples=[(0.0,), (0.0, 1.5)]), RAGGED),
        (dict(samples=[(1.5, 0.0, 0.0)]), RAGGED),
    ],
)
def test_first_failing_check_decides(changes, message):
    raises(ValueError, message, lambda: take(**changes))


@pytest.mark.parametrize("changes", [dict(beat_zero_seconds=-0.0), dict(beat_zero_seconds=-1e300),
                                     dict(beat_zero_seconds=1.7976931348623157e308), dict(bpm=1e-300),
                                     dict(bpm=3.35e-307), dict(bpm=1.7976931348623157e308),
                                     dict(dimensions=["a" * 128, "b"]), dict(name="t" * 128)])
def test_edge_values_are_accepted(changes):
    r = take(**changes)
    for key, value in changes.items():
        assert getattr(r, key) == value


def test_last_pip_is_at_most_2147483646():
    r = SampledRecording("edge", ["a"], [[0.5]], 120, start_pip=2 ** 31 - 2)
    assert r.sample(2 ** 31 - 2) == [0.5]
    raises(IndexError, OUTSIDE, lambda: r.sample(2 ** 31 - 1))
    raises(ValueError, BAD_SIZE, lambda: SampledRecording("edge", ["a"], [[0.5]] * 2, 120, start_pip=2 ** 31 - 2))
    raises(ValueError, BAD_SIZE, lambda: SampledRecording("edge", ["a"], [[0.5]], 120, start_pip=2 ** 31 - 1))


def test_at_most_8388608_values():
    row = (0.25, -0.25, 1.0, -1.0)
    rows = [row] * 2097152
    r = SampledRecording("big", ["a", "b", "c", "d"], rows, 120)
    assert r.sample_count == 2097152
    assert r.sample(2097151) == list(row)
    raises(IndexError, OUTSIDE, lambda: r.sample(2097152))
    rows.append(row)
    raises(ValueError, BAD_SIZE, lambda: SampledRecording("big", ["a", "b", "c", "d"], rows, 120))


# ---------------------------------------------------------------------------
# The class.


def test_instances_are_read_only_and_subclassable():
    r = take()
    for attr in ("name", "dimensions", "sample_count", "bpm", "beat_zero_seconds", "start_pip", "extra"):
        with pytest.raises(AttributeError):
            setattr(r, attr, 1)
    with pytest.raises(AttributeError):
        r.__dict__
    r.__init__("other", ["x"], [[0.0]], 60)  # a second __init__ does not rebuild the recording
    assert (r.name, r.sample_count) == ("take", 3)
    assert SampledRecording.__doc__ is None
    assert SampledRecording.__eq__ is object.__eq__

    class Take(SampledRecording):
        pass

    t = Take("sub", ["a"], [[0.5]], 60)
    assert isinstance(t, SampledRecording) and t.sample(0) == [0.5]


def test_registered_before_offset3():
    names = list(vars(velmora))
    assert names.index("SampledRecording") < names.index("Offset3") < names.index("SampledPattern") \
        < names.index("PatternLibrary") < names.index("sample")
