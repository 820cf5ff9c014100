"""Clock time to pips: the rounding rule (a half away from zero) and its edges."""
import math

import pytest

from velmora_kit.timing import (PIP_MAX, PIP_MIN, pips_for_frame, pips_from_seconds, pips_per_second,
                                round_half_away, seconds_from_pips)


@pytest.mark.parametrize("value, expected", [
    (0.0, 0), (-0.0, 0), (0.5, 1), (-0.5, -1), (1.5, 2), (-1.5, -2), (2.5, 3), (-2.5, -3),
    (0.49999999999999994, 0), (-0.49999999999999994, 0),      # the largest double below a half
    (2.4999999999999996, 2), (-2.4999999999999996, -2),
    (2.5000000000000004, 3), (0.7, 1), (-0.7, -1), (1.2, 1), (-1.2, -1),
    (4503599627370495.5, 4503599627370496), (-4503599627370495.5, -4503599627370496),
    (2.0**53, 2**53), (1e300, int(1e300)),
])
def test_round_half_away(value, expected):
    r = round_half_away(value)
    assert r == expected and type(r) is int


def test_halves_differ_from_python_round():
    assert [round_half_away(v) for v in (0.5, 2.5, -2.5)] == [1, 3, -3]
    assert [round(v) for v in (0.5, 2.5, -2.5)] == [0, 2, -2]


@pytest.mark.parametrize("value", [math.nan, math.inf, -math.inf])
def test_round_refuses_non_finite(value):
    with pytest.raises(ValueError):
        round_half_away(value)


# At 60 bpm a pip lasts 1/64 s, so k/128 s is exactly k half pips.
@pytest.mark.parametrize("seconds, bpm, expected", [
    (1 / 128, 60, 1), (-1 / 128, 60, -1), (3 / 128, 60, 2), (-3 / 128, 60, -2), (5 / 128, 60, 3),
    (0.0, 120, 0), (-0.0, 120, 0), (1.0, 120, 128), (0.5, 120, 64), (-0.25, 120, -32),
    (1.0, 90.5, 97), (10, 174, 1856), (0.001, 120, 0), (0.004, 120, 1), (-0.004, 120, -1),
])
def test_pips_from_seconds(seconds, bpm, expected):
    assert pips_from_seconds(seconds, bpm) == expected


@pytest.mark.parametrize("frame, fps, bpm, expected", [
    (0, 60, 120, 0), (1, 60, 120, 2), (-1, 60, 120, -2), (30, 60, 120, 64), (-30, 60, 120, -64),
    (1, 128, 60, 1), (-1, 128, 60, -1), (3, 128, 60, 2), (-3, 128, 60, -2),  # exact half pips
    (5, 30, 90, 16), (1, 24, 100, 4), (7, 24, 100, 31), (-7, 24, 100, -31), (3, 24, 100, 13),
    (1, 29.97, 120, 4),
])
def test_pips_for_frame(frame, fps, bpm, expected):
    assert pips_for_frame(frame, fps, bpm) == expected


@pytest.mark.parametrize("bpm", [60, 90, 120, 128, 174, 97.3])
def test_seconds_and_pips_round_trip(bpm):
    for pip in list(range(-300, 301)) + [PIP_MIN, PIP_MAX, 10**6, -10**6]:
        assert pips_from_seconds(seconds_from_pips(pip, bpm), bpm) == pip


@pytest.mark.parametrize("pip, bpm, seconds", [(64, 120, 0.5), (-128, 60, -2.0), (0, 1, 0.0), (32, 30, 1.0)])
def test_seconds_from_pips(pip, bpm, seconds):
    assert seconds_from_pips(pip, bpm) == seconds
    assert pips_per_second(bpm) * seconds == pip


@pytest.mark.parametrize("call", [
    lambda: pips_from_seconds(1.0, 0), lambda: pips_from_seconds(1.0, -120),
    lambda: pips_from_seconds(1.0, math.nan), lambda: pips_from_seconds(1.0, math.inf),
    lambda: pips_from_seconds(math.nan, 120), lambda: pips_from_seconds(-math.inf, 120),
    lambda: pips_for_frame(1, 0, 120), lambda: pips_for_frame(1, 60, 0), lambda: seconds_from_pips(1, 0),
])
def test_invalid_clock_values(call):
    with pytest.raises(ValueError):
        call()


# At 120 bpm one second is 128 pips, so n/128 s is exactly n pips.
@pytest.mark.parametrize("pips, ok", [
    (PIP_MAX, True), (PIP_MAX + 1, False), (PIP_MIN, True), (PIP_MIN - 1, False),
])
def test_pip_range(pips, ok):
    seconds = pips / 128
    if ok:
        assert pips_from_seconds(seconds, 120) == pips
    else:
        with pytest.raises(OverflowError):
            pips_from_seconds(seconds, 120)


def test_frame_must_be_an_integer():
    with pytest.raises(TypeError):
        pips_for_frame(1.0, 60, 120)  # type: ignore[arg-type]
