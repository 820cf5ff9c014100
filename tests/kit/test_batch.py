"""Batch sampling equals the module's own sample, pip for pip, bit for bit."""
import os
import subprocess
import sys

import numpy as np
import pytest

import velmora
import velmora_kit
from velmora_kit import _native, batch

PREFIX = "Unknown dance rudiment: "


def first_of_each_collection():
    seen = {}
    for p in velmora_kit.patterns():
        seen.setdefault(p.collection, p)
    # and the last built-in, whatever collection ends the catalogue
    return list(seen.values()) + [velmora_kit.patterns()[-1]]


def expected(sample, pips):
    return np.array([sample(int(p)).as_tuple() for p in pips], dtype=np.float64).reshape(-1, 3)


@pytest.mark.parametrize("info", first_of_each_collection(), ids=lambda p: f"{p.collection}-{p.name}")
def test_period_equals_module_sample(info):
    rows = batch.sample_period(info.name)
    assert rows.shape == (info.period_pips, 3) and rows.dtype == np.float64
    want = expected(lambda p: velmora.sample(info.name, p), range(info.period_pips))
    assert np.array_equal(rows, want)
    # bit for bit, negative zeros included
    assert rows.tobytes() == want.tobytes()


@pytest.mark.parametrize("info", first_of_each_collection(), ids=lambda p: f"{p.collection}-{p.name}")
@pytest.mark.parametrize("kind", ["short", "long"])
def test_any_pips_equal_module_sample(info, kind):
    P = info.period_pips
    if kind == "short":   # fewer pips than a period: sampled one by one
        pips = [0, -1, P, -P - 1, 2**31 - 1, -(2**31), 7]
    else:                 # more than a period: answered from one sampled cycle
        pips = list(range(-2 * P - 3, 2 * P + 5, 3)) + [2**31 - 1, -(2**31)]
    got = batch.sample(info.name, np.array(pips, dtype=np.int64))
    assert got.tobytes() == expected(lambda p: velmora.sample(info.name, p), pips).tobytes()


def test_caller_pattern_and_library():
    rng = np.random.default_rng(7)
    rows = [tuple(r) for r in rng.uniform(-1, 1, size=(37, 3))]
    own = velmora.SampledPattern("own_noise", "Noise", rows)
    pips = list(range(-100, 100)) + [2**31 - 1, -(2**31)]
    assert batch.sample(own, pips).tobytes() == expected(own.sample, pips).tobytes()
    assert batch.sample_period(own).tobytes() == np.array(rows).tobytes()

    lib = velmora.PatternLibrary([own])
    assert batch.sample("own_noise", pips, library=lib).tobytes() == expected(
        lambda p: lib.sample("own_noise", p), pips).tobytes()
    assert batch.sample_period("helix", library=lib).tobytes() == batch.sample_period("helix").tobytes()
    with pytest.raises(ValueError, match="^Unknown dance rudiment: own_noise$"):
        batch.sample("own_noise", [0])
    with pytest.raises(TypeError):
        batch.sample(own, [0], library=lib)


@pytest.mark.parametrize("pips, error", [
    ([0.0, 1.0], TypeError), (np.array([1.5]), TypeError), (["1"], TypeError),
    ([2**31], OverflowError), ([-(2**31) - 1], OverflowError), (np.array([2**63 - 1]), OverflowError),
    (np.zeros((2, 2), dtype=np.int32), ValueError), (5, ValueError),
])
def test_bad_pips(pips, error):
    with pytest.raises(error):
        batch.sample("bounce", pips)


@pytest.mark.parametrize("name, message", [
    ("meter_2", PREFIX + "meter_2"), ("", PREFIX), ("Bounce", PREFIX + "Bounce"),
])
def test_unknown_names(name, message):
    for call in (lambda: batch.sample(name, [0]), lambda: batch.sample_period(name),
                 lambda: batch.sample(name, range(5000))):
        with pytest.raises(ValueError) as e:
            call()
        assert str(e.value) == message


def test_empty_bool_and_unsigned_pips():
    assert batch.sample("helix", []).shape == (0, 3)
    assert batch.sample("circle", [True, False]).tolist() == [
        list(velmora.sample("circle", 1).as_tuple()), list(velmora.sample("circle", 0).as_tuple())]
    assert np.array_equal(batch.sample("circle", np.array([65], dtype=np.uint16)), batch.sample("circle", [1]))


CYCLE = np.zeros((4, 3))


@pytest.mark.parametrize("cycle, pips, out, error", [
    (CYCLE, np.zeros(3, dtype=np.int64), np.zeros((3, 3)), TypeError),
    (CYCLE, np.zeros(3, dtype=np.int32), np.zeros((3, 3), dtype=np.float32), TypeError),
    (CYCLE, np.zeros(3, dtype=np.int32), np.zeros((4, 3)), ValueError),
    (CYCLE, np.zeros(3, dtype=np.int32), np.zeros((3, 2)), ValueError),
    (CYCLE, np.zeros(6, dtype=np.int32)[::2], np.zeros((3, 3)), ValueError),
    (CYCLE, np.zeros(3, dtype=np.int32), np.zeros((3, 6))[:, ::2], ValueError),
    (np.zeros((0, 3)), np.zeros(3, dtype=np.int32), np.zeros((3, 3)), ValueError),
    (np.zeros((4, 2)), np.zeros(3, dtype=np.int32), np.zeros((3, 3)), ValueError),
    (np.zeros((8, 3))[::2], np.zeros(3, dtype=np.int32), np.zeros((3, 3)), ValueError),
    (np.zeros((4, 3), dtype=np.float32), np.zeros(3, dtype=np.int32), np.zeros((3, 3)), TypeError),
])
def test_native_checks_its_buffers(cycle, pips, out, error):
    with pytest.raises(error):
        _native.gather(cycle, pips, out)


def test_gather_wraps_every_pip_into_the_cycle():
    cycle = np.arange(15, dtype=np.float64).reshape(5, 3)
    pips = np.array([0, 4, 5, -1, -5, -6, 2**31 - 1, -(2**31)], dtype=np.int32)
    out = np.empty((len(pips), 3))
    _native.gather(cycle, pips, out)
    assert out.tolist() == [cycle[int(p) % 5].tolist() for p in pips]


def test_without_numpy_the_rest_works():
    code = (
        "import sys; sys.modules['numpy'] = None\n"
        "import velmora_kit\nfrom velmora_kit import batch, gallery\n"
        "assert not batch.numpy_available()\n"
        "assert velmora_kit.pips_from_seconds(0.5, 120) == 64\n"
        "assert velmora_kit.find('helix', collection='procedural')[0].name == 'helix'\n"
        "try:\n    batch.sample('bounce', [0])\nexcept ModuleNotFoundError as e:\n    print(e)\n"
        "sys.stdout.write(gallery.build_page())\n"
    )
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True,
                         env=dict(os.environ)).stdout
    message, page = out.split("\n", 1)
    assert "numpy" in message and "velmora[numpy]" in message
    # Without numpy the gallery draws from velmora.sample, to the same bytes.
    from velmora_kit import gallery
    assert page == gallery.build_page()
