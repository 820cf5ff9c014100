"""The module as a whole: attributes, registration, functions, Offset3 and catalogue dicts."""
import pickle

import pytest

import velmora
from support import Index

RUDIMENTS = [
    ("bounce", 64, 1), ("sway", 128, 1), ("circle", 64, 2), ("figure_eight", 128, 2),
    ("step_touch", 128, 2), ("box_step", 256, 2), ("helix", 256, 3), ("clay_background", 256, 2),
    ("single_stroke_roll", 64, 2), ("double_stroke_roll", 64, 2), ("multiple_bounce_roll", 64, 2),
    ("single_paradiddle", 128, 2), ("flam", 64, 2), ("drag", 64, 2), ("five_stroke_roll", 128, 2),
]
PREFIX = "Unknown dance rudiment: "


def test_module_attributes():
    assert velmora.__doc__ == "Integer-pip rhythmic position functions"
    assert velmora.PIPS_PER_BEAT == 64 and type(velmora.PIPS_PER_BEAT) is int


def test_registration_order():
    names = [n for n in vars(velmora) if not n.startswith("__")]
    expected = ["PIPS_PER_BEAT", "SampledRecording", "Offset3", "SampledPattern", "PatternLibrary",
                "sample", "catalogue"] + [r[0] for r in RUDIMENTS]
    assert [n for n in names if n in expected] == expected


def test_sample_by_position_and_keyword():
    a = velmora.sample("bounce", 32)
    b = velmora.sample(name="bounce", pip_count=32)
    assert a.as_tuple() == b.as_tuple() == (1.0, 0.0, 0.0) == velmora.bounce(32).as_tuple()
    with pytest.raises(TypeError):
        velmora.sample(name="bounce", pip=32)


@pytest.mark.parametrize("name", ["bounce", b"bounce", bytearray(b"bounce")])
def test_name_as_str_bytes_or_bytearray(name):
    assert velmora.sample(name, 16).as_tuple() == (0.0, 0.0, 0.0)


@pytest.mark.parametrize("name", ["Bounce", "", " bounce", "bounce ", "lfo_breath", "lfo_breathe_",
                                  "z" * 300, "meter_2", "bouncé"])
def test_unknown_names_raise_value_error_with_the_name(name):
    with pytest.raises(ValueError) as e:
        velmora.sample(name, 0)
    assert str(e.value) == PREFIX + name


def test_embedded_nul_is_part_of_the_name():
    # The name is not bounce; the message ends at the zero byte because the
    # native message is carried as a C string.
    with pytest.raises(ValueError) as e:
        velmora.sample("bounce\0", 0)
    assert str(e.value) == PREFIX + "bounce"


def test_name_bytes_that_are_not_utf8_still_raise_value_error():
    # The message cannot be decoded, so it arrives as UnicodeDecodeError, a ValueError.
    with pytest.raises(ValueError):
        velmora.sample(b"\xff\xfe", 0)


@pytest.mark.parametrize("fn", [lambda p: velmora.sample("bounce", p)] +
                         [getattr(velmora, r[0]) for r in RUDIMENTS])
def test_pip_conversion(fn):
    with pytest.raises(TypeError):
        fn(2.0)
    with pytest.raises(TypeError):
        fn("3")
    with pytest.raises(TypeError):
        fn(2147483648)
    with pytest.raises(TypeError):
        fn(-2147483649)
    fn(-2147483648)
    fn(2147483647)
    assert fn(True).as_tuple() == fn(1).as_tuple()

    assert fn(Index(5)).as_tuple() == fn(5).as_tuple()


@pytest.mark.parametrize("name,period,dims", RUDIMENTS)
def test_rudiment_functions_match_sample(name, period, dims):
    fn = getattr(velmora, name)
    for p in range(-period, 2 * period):
        assert fn(p).as_tuple() == velmora.sample(name, p).as_tuple()
    with pytest.raises(TypeError):
        fn(pip=0)
    with pytest.raises(TypeError):
        fn()


def test_rudiment_values():
    assert velmora.sway(32).as_tuple() == (1.0, 0.0, 0.0)
    assert velmora.figure_eight(16).as_tuple() == (0.7071067811865475, 1.0, 0.0)
    assert velmora.flam(5).as_tuple() == (-0.34, -0.24480000000000002, 0.0)
    assert velmora.clay_background(100).as_tuple() == (-1.0, 0.8999999999999999, 0.0)
    assert velmora.sample("lfo_breathe", 1).as_tuple() == (0.019632982818, 0.0, 0.0)


def test_offset3_is_read_only_and_compares_by_identity():
    a = velmora.sample("helix", 40)
    b = velmora.sample("helix", 40)
    assert a is not b and a != b and a == a
    assert a.as_tuple() == b.as_tuple() == (a.x, a.y, a.z)
    assert a.as_tuple() is not a.as_tuple()
    assert all(type(v) is float for v in a.as_tuple())
    with pytest.raises(AttributeError):
        a.x = 0.5
    with pytest.raises(AttributeError):
        a.w = 1.0
    assert not hasattr(a, "__dict__")
    assert hash(a) != hash(b) or a is b  # identity hash
    with pytest.raises(TypeError):
        pickle.dumps(a)


@pytest.mark.parametrize("args", [(), (1.0, 2.0, 3.0)])
def test_offset3_has_no_constructor(args):
    with pytest.raises(TypeError):
        velmora.Offset3(*args)


def test_offset3_methods_refuse_other_objects():
    with pytest.raises(TypeError):
        velmora.Offset3.as_tuple(object())


def test_catalogue_entries():
    cat = velmora.catalogue()
    assert type(cat) is list
    assert cat[0] == {"name": "bounce", "description": "One-beat vertical bounce", "period_pips": 64,
                      "dimensions": 1}
    helix = cat[6]
    assert list(helix) == ["name", "description", "period_pips", "dimensions"]
    assert helix == {"name": "helix", "description": "Four-beat double-turn helix", "period_pips": 256,
                     "dimensions": 3}
    assert type(helix["period_pips"]) is int and type(helix["dimensions"]) is int
    assert [(e["name"], e["period_pips"], e["dimensions"]) for e in cat[:15]] == RUDIMENTS
    assert cat[14]["name"] == "five_stroke_roll" and cat[15]["name"] == "lfo_breathe"


def test_catalogue_is_new_on_every_call():
    first = velmora.catalogue()
    second = velmora.catalogue()
    assert first is not second and first == second
    first[0]["name"] = "changed"
    first.clear()
    assert velmora.catalogue() == second
