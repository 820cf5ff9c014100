"""PatternLibrary from Python: built-in names, limits, lookup and catalogue."""

import gc
import math

import pytest

import velmora
from support import Index, IntOnly
from velmora import PatternLibrary, SampledPattern

PROCEDURAL = ["bounce", "sway", "circle", "figure_eight", "step_touch", "box_step", "helix", "clay_background",
              "single_stroke_roll", "double_stroke_roll", "multiple_bounce_roll", "single_paradiddle", "flam",
              "drag", "five_stroke_roll"]


def wiggle():
    return SampledPattern("wiggle", "Test", [(0, 0.5, 0), (0, -0.5, 0)])


def flat(name, n):
    return SampledPattern(name, "", [(0.0, 0.0, 0.0)] * n)


def builtin_entry(name):
    return next(e for e in velmora.catalogue() if e["name"] == name)


def builtin_rows(name, n=None):
    entry = builtin_entry(name)
    count = entry["period_pips"] if n is None else n
    return [velmora.sample(name, i).as_tuple() for i in range(count)]


def copy_of_builtin(name):
    return SampledPattern(name, builtin_entry(name)["description"], builtin_rows(name))


def raises_value_error(message, make):
    with pytest.raises(ValueError) as e:
        make()
    assert str(e.value) == message


# ---------------------------------------------------------------------------
# An empty library is the built-in catalogue.


@pytest.mark.parametrize("make", [lambda: PatternLibrary(), lambda: PatternLibrary([]),
                                  lambda: PatternLibrary(patterns=())], ids=["omitted", "list", "keyword"])
def test_empty_library_behaves_like_the_module(make):
    lib = make()
    assert lib.catalogue() == velmora.catalogue()
    for entry in velmora.catalogue():
        for pip in (0, 1, 37, -1, 2 ** 31 - 1, -2 ** 31):
            assert lib.sample(entry["name"], pip).as_tuple() == velmora.sample(entry["name"], pip).as_tuple()


def test_library_of_wiggle():
    lib = PatternLibrary([wiggle()])
    cat = lib.catalogue()
    assert len(cat) == len(velmora.catalogue()) + 1
    assert cat[:-1] == velmora.catalogue()
    assert cat[-1] == {"name": "wiggle", "description": "Test", "period_pips": 2, "dimensions": 2}
    assert list(cat[-1]) == ["name", "description", "period_pips", "dimensions"]
    assert [lib.sample("wiggle", pip).y for pip in (0, 1, 2, 3, -1)] == [0.5, -0.5, 0.5, -0.5, -0.5]
    assert lib.sample("bounce", 32).as_tuple() == velmora.sample("bounce", 32).as_tuple()


def test_catalogue_lists_own_patterns_in_given_order_without_dropped_copies():
    lib = PatternLibrary([
        SampledPattern("zeta", "Last letter", [(0, 0, 0.5)]),
        copy_of_builtin("bounce"),
        SampledPattern("alpha", "", [(0.5, 0, 0), (0, 0, 0)]),
        copy_of_builtin("lfo_breathe"),
        SampledPattern("mid", b"Middle", [(0, 0.5, 0)] * 3),
    ])
    n = len(velmora.catalogue())
    cat = lib.catalogue()
    assert cat[:n] == velmora.catalogue()
    assert cat[n:] == [
        {"name": "zeta", "description": "Last letter", "period_pips": 1, "dimensions": 3},
        {"name": "alpha", "description": "", "period_pips": 2, "dimensions": 1},
        {"name": "mid", "description": "Middle", "period_pips": 3, "dimensions": 2},
    ]


def test_catalogue_is_new_on_every_call():
    lib = PatternLibrary([wiggle()])
    first = lib.catalogue()
    second = lib.catalogue()
    assert first == second and first is not second
    first[-1]["name"] = "changed"
    first.clear()
    assert lib.catalogue() == second


# ---------------------------------------------------------------------------
# Built-in names.


@pytest.mark.parametrize("name", PROCEDURAL + ["lfo_breathe"])
def test_exact_copy_of_a_builtin_is_accepted_and_dropped(name):
    lib = PatternLibrary([wiggle(), copy_of_builtin(name)])
    cat = lib.catalogue()
    assert [e["name"] for e in cat].count(name) == 1
    assert cat[-1]["name"] == "wiggle"
    assert lib.sample(name, 5).as_tuple() == velmora.sample(name, 5).as_tuple()


def changed_value(name, axis, index):
    rows = [list(r) for r in builtin_rows(name)]
    v = rows[index][axis]
    rows[index][axis] = math.nextafter(v, 0.0 if v > 0 else 1.0)
    return SampledPattern(name, builtin_entry(name)["description"], rows)


def changed_description(name, description):
    return SampledPattern(name, description, builtin_rows(name))


def changed_length(name, delta):
    return SampledPattern(name, builtin_entry(name)["description"],
                          builtin_rows(name, builtin_entry(name)["period_pips"] + delta))


@pytest.mark.parametrize(
    "name, make",
    [
        ("bounce", lambda: changed_value("bounce", 0, -1)),
        ("bounce", lambda: changed_value("bounce", 2, 0)),
        ("helix", lambda: changed_value("helix", 2, 100)),
        ("lfo_breathe", lambda: changed_value("lfo_breathe", 0, 255)),
        ("bounce", lambda: changed_description("bounce", "One-beat vertical bouncE")),
        ("bounce", lambda: changed_description("bounce", "One-beat vertical bounce ")),
        ("bounce", lambda: changed_description("bounce", "One-beat vertical bounc")),
        ("lfo_breathe", lambda: changed_description("lfo_breathe", "")),
        ("bounce", lambda: changed_length("bounce", 1)),
        ("bounce", lambda: changed_length("bounce", -1)),
        ("lfo_breathe", lambda: changed_length("lfo_breathe", -1)),
        ("flam", lambda: SampledPattern("flam", "Mine", [(0, 0, 0)])),
    ],
)
def test_changed_builtin_is_refused(name, make):
    raises_value_error("Cannot override default pattern: " + name, lambda: PatternLibrary([wiggle(), make()]))


# ---------------------------------------------------------------------------
# Duplicates.


def test_same_pattern_twice_is_a_duplicate():
    p = wiggle()
    raises_value_error("Duplicate pattern name: wiggle", lambda: PatternLibrary([p, p]))
    raises_value_error("Duplicate pattern name: wiggle", lambda: PatternLibrary([p, flat("x", 1), wiggle()]))


def test_a_dropped_copy_still_claims_its_name():
    raises_value_error("Duplicate pattern name: bounce",
                       lambda: PatternLibrary([copy_of_builtin("bounce"), copy_of_builtin("bounce")]))
    raises_value_error("Duplicate pattern name: bounce",
                       lambda: PatternLibrary([copy_of_builtin("bounce"), changed_length("bounce", 1)]))


def test_one_pattern_serves_several_libraries_and_stays_usable():
    p = wiggle()
    a = PatternLibrary([p])
    b = PatternLibrary((p, flat("other", 3)))
    assert a.sample("wiggle", 1).y == -0.5
    assert b.sample("wiggle", 1).y == -0.5
    assert p.name == "wiggle" and p.period_pips == 2 and p.sample(3).y == -0.5
    del p
    gc.collect()
    assert a.sample("wiggle", 0).y == 0.5
    assert a.catalogue()[-1]["name"] == "wiggle"


# ---------------------------------------------------------------------------
# Limits.


def test_at_most_1024_patterns():
    patterns = [flat("p%d" % i, 1) for i in range(1024)]
    assert len(PatternLibrary(patterns).catalogue()) == len(velmora.catalogue()) + 1024
    raises_value_error("Too many patterns", lambda: PatternLibrary(patterns + [flat("p1024", 1)]))
    # Checked before any pattern is examined, duplicates and copies included.
    p = copy_of_builtin("bounce")
    raises_value_error("Too many patterns", lambda: PatternLibrary([p] * 1025))


def test_at_most_1048576_samples_dropped_copies_included():
    patterns = [flat("p%d" % i, 1024) for i in range(1024)]
    assert len(PatternLibrary(patterns).catalogue()) == len(velmora.catalogue()) + 1024
    over = list(patterns)
    over[700] = flat("p700", 1025)
    raises_value_error("Pattern pack is too large", lambda: PatternLibrary(over))

    # The bounce copy fits exactly, and is dropped.
    rest = 1048576 - 15 * 65535 - 64
    big = [flat("l%d" % i, 65535) for i in range(15)]
    lib = PatternLibrary(big + [flat("rest", rest), copy_of_builtin("bounce")])
    assert len(lib.catalogue()) == len(velmora.catalogue()) + 16
    # One sample more: the copy that would be dropped crosses the limit.
    raises_value_error("Pattern pack is too large",
                       lambda: PatternLibrary(big + [flat("rest", rest + 1), copy_of_builtin("bounce")]))


@pytest.mark.parametrize(
    "make, message",
    [
        (lambda: [flat("l%d" % i, 65535) for i in range(16)] + [flat("l3", 17)], "Duplicate pattern name: l3"),
        (lambda: [flat("l%d" % i, 65535) for i in range(16)] + [changed_length("bounce", 1)],
         "Pattern pack is too large"),
        (lambda: [copy_of_builtin("flam"), flat("flam", 1)], "Duplicate pattern name: flam"),
        (lambda: [changed_length("drag", 1), flat("a", 1), flat("a", 1)], "Cannot override default pattern: drag"),
    ],
    ids=["duplicate before size", "size before override", "duplicate before override", "earliest pattern decides"],
)
def test_first_failing_check_decides(make, message):
    raises_value_error(message, lambda: PatternLibrary(make()))


# ---------------------------------------------------------------------------
# Conversion.


@pytest.mark.parametrize(
    "make, count",
    [
        (lambda p, q: (p, q), 2),
        (lambda p, q: (x for x in (p, q)), 2),
        (lambda p, q: {p, q}, 2),
        (lambda p, q: frozenset([p]), 1),
        (lambda p, q: {p: 1, q: 2}.keys(), 2),
        (lambda p, q: {1: p}.values(), 1),
        (lambda p, q: map(lambda x: x, [p, q]), 2),
        (lambda p, q: zip([p, q]), None),
    ],
    ids=["tuple", "generator", "set", "frozenset", "dict keys", "dict values", "map", "zip"],
)
def test_sequence_kinds_of_patterns(make, count):
    p, q = wiggle(), flat("other", 3)
    if count is None:
        # zip yields 1-tuples, which are not patterns.
        with pytest.raises(TypeError):
            PatternLibrary(make(p, q))
        return
    lib = PatternLibrary(make(p, q))
    assert len(lib.catalogue()) == len(velmora.catalogue()) + count


@pytest.mark.parametrize(
    "patterns",
    [lambda p: p, lambda p: [p, None], lambda p: [p, 1], lambda p: [p, "wiggle"], lambda p: {p: 1},
     lambda p: "wiggle", lambda p: None, lambda p: [[p]], lambda p: iter([p])],
    ids=["a pattern", "None element", "int element", "str element", "dict", "str", "None", "nested", "iterator"],
)
def test_non_patterns_raise_type_error(patterns):
    with pytest.raises(TypeError):
        PatternLibrary(patterns(wiggle()))


def test_subclass_instances_are_patterns():
    class Mine(SampledPattern):
        pass

    lib = PatternLibrary([Mine("mine", "Sub", [(0, 0, 0.25)])])
    assert lib.catalogue()[-1] == {"name": "mine", "description": "Sub", "period_pips": 1, "dimensions": 3}


def test_sample_arguments():
    lib = PatternLibrary([wiggle()])
    assert lib.sample(name="wiggle", pip_count=1).y == -0.5
    assert lib.sample(b"wiggle", 0).y == 0.5
    assert lib.sample(bytearray(b"wiggle"), 0).y == 0.5
    assert lib.sample("wiggle", True).y == -0.5
    assert lib.sample("wiggle", -2 ** 31).y == 0.5
    assert lib.sample(b"bounce", 32).as_tuple() == velmora.sample("bounce", 32).as_tuple()

    assert lib.sample("wiggle", Index(3)).y == -0.5
    for pip in (1.0, IntOnly(3), "1", None, 2 ** 31):
        with pytest.raises(TypeError):
            lib.sample("wiggle", pip)
    with pytest.raises(TypeError):
        lib.sample("wiggle", pip=1)
    with pytest.raises(TypeError):
        lib.sample(None, 1)


@pytest.mark.parametrize("name", ["Wiggle", "wiggl", "wiggle_", "", "Bounce", "nope", "wíggle"])
def test_unknown_names_fail_like_the_module(name):
    lib = PatternLibrary([wiggle()])
    raises_value_error("Unknown dance rudiment: " + name, lambda: lib.sample(name, 0))


def test_non_utf8_description_fails_the_catalogue():
    lib = PatternLibrary([SampledPattern("raw", b"\xff\xfe", [(0, 0, 0)])])
    with pytest.raises(UnicodeDecodeError):
        lib.catalogue()
    assert lib.sample("raw", 0).as_tuple() == (0.0, 0.0, 0.0)


# ---------------------------------------------------------------------------
# The class.


def test_instances_are_read_only_and_subclassable():
    lib = PatternLibrary([wiggle()])
    with pytest.raises(AttributeError):
        lib.extra = 1
    with pytest.raises(AttributeError):
        lib.__dict__
    lib.__init__([])  # a second __init__ does not rebuild the library
    assert lib.catalogue()[-1]["name"] == "wiggle"
    assert PatternLibrary.__doc__ is None
    assert PatternLibrary.__eq__ is object.__eq__

    class Layered(PatternLibrary):
        pass

    assert Layered([wiggle()]).sample("wiggle", 0).y == 0.5
