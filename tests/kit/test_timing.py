"""Clock time to pips: the rounding rule (a half away from zero) and its edges."""
import math

import numpy as np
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


# Exact forms: the same expressions, unrounded.
@pytest.mark.parametrize("call, expected", [
    (lambda: pips_from_seconds(1 / 128, 60, exact=True), 0.5),
    (lambda: pips_from_seconds(-3 / 128, 60, exact=True), -1.5),
    (lambda: pips_from_seconds(2.0, 128, exact=True), 2.0 * 128 * 64 / 60),
    (lambda: pips_from_seconds(0.001, 120, exact=True), 0.128),
    (lambda: pips_from_seconds(-0.0, 120, exact=True), -0.0),
    (lambda: pips_for_frame(1, 144, 120, exact=True), 1 * 120 * 64 / (60 * 144.0)),
    (lambda: pips_for_frame(90, 60, 128, exact=True), 204.8),
    (lambda: pips_for_frame(-3, 128, 60, exact=True), -1.5),
    (lambda: pips_from_seconds(PIP_MAX / 128, 120, exact=True), float(PIP_MAX)),
    (lambda: pips_from_seconds(PIP_MIN / 128, 120, exact=True), float(PIP_MIN)),
])
def test_exact_forms(call, expected):
    v = call()
    assert type(v) is float and v == expected and math.copysign(1, v) == math.copysign(1, expected)


def test_arrays_answer_as_scalars_do():
    rng = np.random.default_rng(3)
    seconds = np.concatenate([rng.uniform(-1e4, 1e4, 500), np.arange(-300, 301) / 128, [0.0, -0.0]])
    frames = np.concatenate([rng.integers(-10**6, 10**6, 500), np.arange(-300, 301)])
    for bpm, fps in ((60, 128), (120, 60), (97.3, 29.97), (174, 144)):
        for exact in (False, True):
            got = pips_from_seconds(seconds, bpm, exact=exact)
            want = np.array([pips_from_seconds(float(s), bpm, exact=exact) for s in seconds])
            assert got.dtype == (np.float64 if exact else np.int64) and got.tobytes() == want.astype(got.dtype).tobytes()
            got = pips_for_frame(frames, fps, bpm, exact=exact)
            want = np.array([pips_for_frame(int(n), fps, bpm, exact=exact) for n in frames])
            assert got.tobytes() == want.astype(got.dtype).tobytes()
        pips = np.arange(-1000, 1000, 7)
        assert seconds_from_pips(pips, bpm).tobytes() == np.array([seconds_from_pips(int(p), bpm) for p in pips]).tobytes()
    assert pips_from_seconds([0.5, 1.0], 120).tolist() == [64, 128]
    assert pips_from_seconds(np.zeros((2, 3)), 120).shape == (2, 3)
    assert pips_for_frame(np.array([], dtype=np.int64), 60, 120).shape == (0,)


# Bad input, scalar and array alike: the type of error, and a short message.
@pytest.mark.parametrize("call, error", [
    (lambda: pips_from_seconds(10, 1e308), OverflowError),
    (lambda: pips_from_seconds(10, 1e308, exact=True), OverflowError),
    (lambda: pips_from_seconds(1e300, 1e10), OverflowError),
    (lambda: pips_from_seconds(np.array([10.0]), 1e308), OverflowError),
    (lambda: pips_from_seconds(np.array([0.0, 1e300]), 1e10, exact=True), OverflowError),
    (lambda: pips_from_seconds(np.array([(PIP_MAX + 1) / 128]), 120), OverflowError),
    (lambda: pips_from_seconds(np.array([(PIP_MAX + 1) / 128]), 120, exact=True), OverflowError),
    (lambda: pips_from_seconds((PIP_MAX + 0.25) / 128, 120, exact=True), OverflowError),
    (lambda: pips_for_frame(10**300, 60, 120), OverflowError),
    (lambda: pips_for_frame(np.array([2**62]), 1, 1e10), OverflowError),
    (lambda: seconds_from_pips(PIP_MAX, 1e-320), OverflowError),
    (lambda: pips_per_second(1.7e308), OverflowError),
    (lambda: pips_from_seconds(np.array([0.5, math.nan]), 120), ValueError),
    (lambda: pips_from_seconds(np.array([math.inf]), 120, exact=True), ValueError),
    (lambda: pips_from_seconds(math.nan, 120, exact=True), ValueError),
    (lambda: pips_for_frame(np.array([1]), 0, 120, exact=True), ValueError),
    (lambda: pips_from_seconds("1.5", "120"), TypeError),
    (lambda: pips_from_seconds("1.5", 120), TypeError),
    (lambda: pips_from_seconds(1.5, "120"), TypeError),
    (lambda: pips_from_seconds(b"1", 120), TypeError),
    (lambda: pips_from_seconds(True, 120), TypeError),
    (lambda: pips_from_seconds(1.0, True), TypeError),
    (lambda: pips_from_seconds(np.bool_(True), 120), TypeError),
    (lambda: pips_from_seconds(np.array([True]), 120), TypeError),
    (lambda: pips_from_seconds(["1.5"], 120), TypeError),
    (lambda: pips_for_frame(True, 60, 120), TypeError),
    (lambda: pips_for_frame(1, False, 120), TypeError),
    (lambda: pips_for_frame(np.array([1.0]), 60, 120), TypeError),
    (lambda: pips_for_frame(1.0, 60, 120, exact=True), TypeError),
    (lambda: seconds_from_pips(True, 120), TypeError),
    (lambda: seconds_from_pips(np.array([0.5]), 120), TypeError),
    (lambda: round_half_away("2.5"), TypeError),
])
def test_bad_input(call, error):
    with pytest.raises(error) as e:
        call()
    assert len(str(e.value)) < 80 and "cannot round" not in str(e.value)


def test_numpy_scalars_are_numbers():
    assert pips_from_seconds(np.float64(1.0), np.int64(120)) == 128
    assert pips_for_frame(np.int32(30), np.float32(60), 120) == 64
    assert seconds_from_pips(np.int16(64), 120) == 0.5
