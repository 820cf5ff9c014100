"""SampledPattern from Python: construction, conversion, validation and sampling."""

import array
import math
import pickle

import pytest

import velmora
from velmora import SampledPattern

from support import Index, IntOnly

BAD_NAME = "Invalid pattern name"
BAD_COUNT = "A pattern requires 1..65535 samples (one per pip)"
BAD_SAMPLE = "Pattern samples must be finite and within [-1, 1]"

WIGGLE_ROWS = [(0, 0.5, 0), (0, -0.5, 0)]


def wiggle():
    return SampledPattern("wiggle", "Test", WIGGLE_ROWS)


# ---------------------------------------------------------------------------
# The worked example.


@pytest.mark.parametrize("pip, y", [(0, 0.5), (1, -0.5), (2, 0.5), (3, -0.5), (-1, -0.5)])
def test_wiggle_wraps_into_its_period(pip, y):
    p = wiggle()
    assert p.period_pips == 2
    assert p.sample(pip).as_tuple() == (0.0, y, 0.0)


def test_properties_read_back_as_python_values():
    p = wiggle()
    assert p.name == "wiggle" and type(p.name) is str
    assert p.description == "Test" and type(p.description) is str
    assert type(p.period_pips) is int
    result = p.sample(0)
    assert type(result) is velmora.Offset3
    assert all(type(v) is float for v in result.as_tuple())
    assert p.sample(0) is not p.sample(0)


# ---------------------------------------------------------------------------
# Names.


@pytest.mark.parametrize(
    "name",
    ["a", "z", "a0_9", "wiggle_2_b", "q" * 128, "a" + "_" * 127, b"bytes_name", bytearray(b"bytearray_name")],
)
def test_valid_names(name):
    p = SampledPattern(name, "d", [(0, 0, 0)])
    expected = name if isinstance(name, str) else bytes(name).decode()
    assert p.name == expected


@pytest.mark.parametrize(
    "name",
    ["", "q" * 129, "0abc", "_abc", "Abc", "abC", "a-b", "a b", "a.b", "ab ", "café", "a\x00b", "a\t",
     b"", b"A", b"a\xff", bytearray(b"q" * 129)],
)
def test_invalid_names(name):
    with pytest.raises(ValueError) as e:
        SampledPattern(name, "d", [(0, 0, 0)])
    assert str(e.value) == BAD_NAME


# ---------------------------------------------------------------------------
# Count and coordinates.


def test_count_limits():
    with pytest.raises(ValueError) as e:
        SampledPattern("p", "d", [])
    assert str(e.value) == BAD_COUNT
    row = (0.0, 0.0, 0.0)
    assert SampledPattern("p", "d", [row] * 65535).period_pips == 65535
    with pytest.raises(ValueError) as e:
        SampledPattern("p", "d", [row] * 65536)
    assert str(e.value) == BAD_COUNT


ACCEPTED = [1.0, -1.0, 0.0, -0.0, 1, -1, 0, True, False, math.nextafter(1.0, 0.0), 5e-324]
REFUSED = [math.nextafter(1.0, 2.0), math.nextafter(-1.0, -2.0), 1.5, 2, -2, float("nan"), float("inf"),
           float("-inf"), 1.7976931348623157e308]


@pytest.mark.parametrize("axis", [0, 1, 2])
@pytest.mark.parametrize("value", ACCEPTED)
def test_accepted_coordinates_are_stored_as_floats(axis, value):
    rows = [[0.25, -0.25, 0.5] for _ in range(3)]
    rows[2][axis] = value
    got = SampledPattern("p", "d", rows).sample(2).as_tuple()
    assert type(got[axis]) is float
    assert got[axis] == value
    assert math.copysign(1.0, got[axis]) == math.copysign(1.0, float(value))


@pytest.mark.parametrize("axis", [0, 1, 2])
@pytest.mark.parametrize("value", REFUSED)
def test_refused_coordinates(axis, value):
    rows = [[0.25, -0.25, 0.5] for _ in range(3)]
    rows[2][axis] = value
    with pytest.raises(ValueError) as e:
        SampledPattern("p", "d", rows)
    assert str(e.value) == BAD_SAMPLE


@pytest.mark.parametrize(
    "name, rows, message",
    [
        ("Bad", [], BAD_NAME),
        ("", [(float("nan"), 0, 0)], BAD_NAME),
        ("q" * 129, [(0, 0, 0)] * 65536, BAD_NAME),
        ("p", [(2.0, 0, 0)] * 65536, BAD_COUNT),
    ],
)
def test_first_failing_check_decides(name, rows, message):
    with pytest.raises(ValueError) as e:
        SampledPattern(name, "d", rows)
    assert str(e.value) == message


# ---------------------------------------------------------------------------
# Conversion of the arguments.


def rows_kinds():
    rows = [(0.0, 0.5, 0.0), (0.0, -0.5, 0.0)]
    return [
        ("list", lambda: list(rows), 2),
        ("tuple", lambda: tuple(rows), 2),
        ("generator", lambda: (r for r in rows), 2),
        ("map", lambda: map(tuple, rows), 2),
        ("zip", lambda: zip([0.0, 0.0], [0.5, -0.5], [0.0, 0.0]), 2),
        ("set", lambda: {rows[0]}, 1),
        ("frozenset", lambda: frozenset([rows[1]]), 1),
        ("dict keys", lambda: {rows[0]: None}.keys(), 1),
        ("dict values", lambda: {"k": rows[1]}.values(), 1),
        ("rows as lists", lambda: [list(r) for r in rows], 2),
        ("rows as arrays", lambda: [array.array("d", r) for r in rows], 2),
        ("rows as ranges", lambda: [range(-1, 2)], 1),
    ]


@pytest.mark.parametrize("what, make, period", rows_kinds(), ids=[k[0] for k in rows_kinds()])
def test_sequence_kinds_are_accepted(what, make, period):
    p = SampledPattern("kinds", "d", make())
    assert p.period_pips == period


@pytest.mark.parametrize(
    "args",
    [
        ("p", "d", [(0, 0)]),
        ("p", "d", [(0, 0, 0), (0, 0, 0, 0)]),
        ("p", "d", [(0, "0.5", 0)]),
        ("p", "d", [(0, None, 0)]),
        ("p", "d", ["abc"]),
        ("p", "d", [b"abc"]),
        ("p", "d", [(0, 0, 10 ** 400)]),
        ("p", "d", "abc"),
        ("p", "d", b"abc"),
        ("p", "d", {(0, 0, 0): 1}),
        ("p", "d", None),
        ("p", "d", (0, 0, 0)),
        ("p", "d", iter([(0, 0, 0)])),
        (None, "d", [(0, 0, 0)]),
        (1, "d", [(0, 0, 0)]),
        ("p", None, [(0, 0, 0)]),
        ("p", 1.5, [(0, 0, 0)]),
        ("p\udcff", "d", [(0, 0, 0)]),
        # A row of the wrong length is refused before the name is checked.
        ("Bad", "d", [(0, 0)]),
    ],
)
def test_unconvertible_arguments_raise_type_error(args):
    with pytest.raises(TypeError):
        SampledPattern(*args)


def test_arguments_by_keyword():
    p = SampledPattern(samples=[(0, 0, 0.5)], description="kw", name="kw")
    assert (p.name, p.description, p.period_pips) == ("kw", "kw", 1)
    with pytest.raises(TypeError):
        SampledPattern("p", "d", rows=[(0, 0, 0)])
    with pytest.raises(TypeError):
        SampledPattern("p", "d")


def test_later_changes_to_the_callers_rows_change_nothing():
    rows = [[0.1, 0.0, 0.0], [0.2, 0.0, 0.0]]
    name = bytearray(b"mutable")
    p = SampledPattern(name, "d", rows)
    rows[0][0] = 0.9
    rows.append([0.3, 0.0, 0.0])
    name[0:1] = b"X"
    assert p.period_pips == 2
    assert p.sample(0).x == 0.1
    assert p.name == "mutable"


def test_description_is_free_text():
    assert SampledPattern("p", "", [(0, 0, 0)]).description == ""
    assert SampledPattern("p", "Ünïcödé ✓ \x00 text", [(0, 0, 0)]).description == "Ünïcödé ✓ \x00 text"
    assert SampledPattern("p", "Ünï".encode(), [(0, 0, 0)]).description == "Ünï"
    assert SampledPattern("p", bytearray(b"raw"), [(0, 0, 0)]).description == "raw"


def test_non_utf8_description_fails_when_read():
    p = SampledPattern("p", b"caf\xe9", [(0, 0, 0)])
    with pytest.raises(UnicodeDecodeError):
        p.description
    assert p.name == "p"
    assert p.sample(0).as_tuple() == (0.0, 0.0, 0.0)


# ---------------------------------------------------------------------------
# The pip of sample is strict.


def test_sample_pip_conversion():
    p = SampledPattern("four", "d", [(0.1, 0, 0), (0.2, 0, 0), (0.3, 0, 0), (0.4, 0, 0)])
    assert p.sample(pip_count=5).x == 0.2
    assert p.sample(True).x == 0.2
    assert p.sample(Index(-1)).x == 0.4
    assert p.sample(-5).x == 0.4
    assert p.sample(2 ** 31 - 1).x == 0.4
    assert p.sample(-2 ** 31).x == 0.1
    for bad in (2.0, IntOnly(1), "1", None, 2 ** 31, -2 ** 31 - 1):
        with pytest.raises(TypeError):
            p.sample(bad)
    with pytest.raises(TypeError):
        p.sample(pip=1)
    with pytest.raises(TypeError):
        p.sample()


# ---------------------------------------------------------------------------
# The class.


def test_instances_are_read_only_and_have_no_dictionary():
    p = wiggle()
    for attr in ("name", "description", "period_pips", "extra"):
        with pytest.raises(AttributeError):
            setattr(p, attr, "x")
    with pytest.raises(AttributeError):
        p.__dict__
    # A second __init__ does not rebuild the pattern.
    p.__init__("other", "Other", [(1, 1, 1)])
    assert (p.name, p.description, p.period_pips) == ("wiggle", "Test", 2)


def test_default_object_behaviour():
    a, b = wiggle(), wiggle()
    assert a != b and a == a
    assert SampledPattern.__eq__ is object.__eq__
    assert SampledPattern.__hash__ is object.__hash__
    assert SampledPattern.__repr__ is object.__repr__
    assert SampledPattern.__doc__ is None
    with pytest.raises(TypeError):
        pickle.dumps(a)


def test_subclasses_are_allowed():
    class Named(SampledPattern):
        pass

    s = Named("sub", "Subclass", WIGGLE_ROWS)
    assert isinstance(s, SampledPattern)
    assert s.sample(1).y == -0.5
    s.extra = 1  # a Python subclass has its own dictionary
    assert s.extra == 1


def test_a_subclass_that_swallows_the_error_leaves_no_object():
    class Careless(SampledPattern):
        def __init__(self):
            try:
                super().__init__("Bad", "d", [(0, 0, 0)])
            except ValueError:
                pass

    with pytest.raises(TypeError):
        Careless()
