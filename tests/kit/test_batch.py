"""Batch sampling equals the module's own sample, pip for pip, bit for bit, and refuses bad input clearly.

Big results are compared with numpy's helpers (on the bits where negative zeros
matter), whose failure messages stay short, never with a bare == on bytes.
"""
import array
import collections
import enum
import gc
import os
import subprocess
import sys

import numpy as np
import pytest

import velmora
import velmora_kit
from velmora_kit import _native, batch

PREFIX = "Unknown dance rudiment: "
RANGE = r"pips must lie in the signed 32-bit range \[-2147483648, 2147483647\]"


def first_of_each_collection():
    seen = {}
    for p in velmora_kit.list_patterns():
        seen.setdefault(p.collection, p)
    # and the last built-in, whatever collection ends the catalogue
    return list(seen.values()) + [velmora_kit.list_patterns()[-1]]


def expected(sample, pips):
    return np.array([sample(int(p)).as_tuple() for p in pips], dtype=np.float64).reshape(-1, 3)


def assert_same_bits(got, want):
    """Equal bit for bit (negative zeros included), with numpy's short report of the first mismatches."""
    assert got.shape == want.shape and got.dtype == want.dtype, (got.shape, got.dtype, want.shape, want.dtype)
    np.testing.assert_array_equal(got.view(np.uint64), want.view(np.uint64))


@pytest.mark.parametrize("info", first_of_each_collection(), ids=lambda p: f"{p.collection}-{p.name}")
def test_period_equals_module_sample(info):
    rows = batch.sample_period(info.name)
    assert rows.shape == (info.period_pips, 3) and rows.dtype == np.float64
    assert_same_bits(rows, expected(lambda p: velmora.sample(info.name, p), range(info.period_pips)))
    # a new writable array each time, from the same kept cycle
    again = batch.sample_period(info.name)
    assert again is not rows and again.flags.writeable
    rows[:] = 0.5
    assert_same_bits(again, batch.sample_period(info.name))


@pytest.mark.parametrize("info", first_of_each_collection(), ids=lambda p: f"{p.collection}-{p.name}")
@pytest.mark.parametrize("kind", ["short", "long"])
def test_any_pips_equal_module_sample(info, kind):
    P = info.period_pips
    if kind == "short":   # fewer pips than a period
        pips = [0, -1, P, -P - 1, 2**31 - 1, -(2**31), 7]
    else:                 # more than a period
        pips = list(range(-2 * P - 3, 2 * P + 5, 3)) + [2**31 - 1, -(2**31)]
    got = batch.sample(info.name, np.array(pips, dtype=np.int64))
    assert_same_bits(got, expected(lambda p: velmora.sample(info.name, p), pips))


def test_caller_pattern_and_library():
    rng = np.random.default_rng(7)
    rows = [tuple(r) for r in rng.uniform(-1, 1, size=(37, 3))]
    own = velmora.SampledPattern("own_noise", "Noise", rows)
    pips = list(range(-100, 100)) + [2**31 - 1, -(2**31)]
    assert_same_bits(batch.sample(own, pips), expected(own.sample, pips))
    assert_same_bits(batch.sample_period(own), np.array(rows))

    lib = velmora.PatternLibrary([own])
    for n in (3, len(pips)):   # fewer and more pips than a period
        assert_same_bits(batch.sample("own_noise", pips[:n], library=lib),
                         expected(lambda p: lib.sample("own_noise", p), pips[:n]))
    assert_same_bits(batch.sample_period("own_noise", library=lib), np.array(rows))
    assert_same_bits(batch.sample_period("helix", library=lib), batch.sample_period("helix"))
    assert batch.period_of("own_noise", lib) == 37 and batch.period_of(own) == 37
    with pytest.raises(ValueError, match="^Unknown dance rudiment: own_noise$"):   # nothing close to suggest
        batch.sample("own_noise", [0])


class Index:
    """An integer through __index__ only, as the module's strict pips accept."""

    def __init__(self, v):
        self.v = v

    def __index__(self):
        return self.v


class Pip(enum.IntEnum):
    ONE = 1


PIPS = [0, 1, -1, 63, 64, 2**31 - 1, -(2**31), 1000, -777]


@pytest.mark.parametrize("make", [
    list, tuple, lambda p: (v for v in p), collections.deque, lambda p: iter(p),
    lambda p: np.array(p, dtype=np.int64), lambda p: np.array(p, dtype=np.int32),
    lambda p: np.array(p, dtype=">i8"), lambda p: np.array(p, dtype="<i4"),
    lambda p: np.repeat(np.array(p, dtype=np.int64), 2)[::2],     # strided
    lambda p: np.array(p, dtype=np.int64)[::-1][::-1],            # negative strides twice
    lambda p: np.array(p, dtype=object), lambda p: array.array("q", p), lambda p: memoryview(array.array("l", p)),
    lambda p: [np.int64(v) for v in p], lambda p: [Index(v) for v in p],
], ids=["list", "tuple", "generator", "deque", "iterator", "int64", "int32", "big-endian-int64",
        "little-endian-int32", "strided", "reversed-twice", "object-array", "array.array", "memoryview",
        "numpy-scalars", "__index__"])
@pytest.mark.parametrize("source", ["builtin", "own", "library"])
def test_every_kind_of_integer_pips(make, source):
    own = velmora.SampledPattern("own_ramp", "", [(k / 100, -k / 100, 0.0) for k in range(100)])
    lib = velmora.PatternLibrary([own])
    pattern, kwargs, one = {
        "builtin": ("helix", {}, lambda p: velmora.sample("helix", p)),
        "own": (own, {}, own.sample),
        "library": ("own_ramp", {"library": lib}, lambda p: lib.sample("own_ramp", p)),
    }[source]
    assert_same_bits(batch.sample(pattern, make(PIPS), **kwargs), expected(one, PIPS))


@pytest.mark.parametrize("pips, want", [
    (range(-300, 300, 7), list(range(-300, 300, 7))),
    (range(5, -5, -3), [5, 2, -1, -4]),
    (range(2**31 - 3, 2**31), [2**31 - 3, 2**31 - 2, 2**31 - 1]),
    (range(-(2**31), 2**31, 2**31), [-(2**31), 0]),
    (range(7, 8, 2**40), [7]),     # one pip, a step far outside 32 bits
    ([Pip.ONE, 2], [1, 2]), (np.array([65], dtype=np.uint16), [65]), (np.array([2**31 - 1], dtype=np.uint64), [2**31 - 1]),
    (np.array([-128, 127], dtype=np.int8), [-128, 127]), (np.array([2**32 - 1], dtype=">u4")[:0], []),
])
def test_ranges_and_edge_integers(pips, want):
    assert_same_bits(batch.sample("figure_eight", pips), expected(lambda p: velmora.sample("figure_eight", p), want))


@pytest.mark.parametrize("pips", [[], (), range(0), (v for v in ()), np.array([], dtype=np.int32),
                                  np.array([], dtype=np.uint8), array.array("i")])
@pytest.mark.parametrize("dtype", [None, np.float32])
def test_empty_pips(pips, dtype):
    got = batch.sample("helix", pips, dtype=dtype)
    assert got.shape == (0, 3) and got.dtype == (dtype or np.float64)


def test_float32_and_out(tmp_path):
    pips = np.arange(-5000, 5000, 3, dtype=np.int64)
    want = batch.sample("beat_house_classic_orbit", pips)
    # float32: each value rounded to the nearest float32, for names and caller patterns alike
    got32 = batch.sample("beat_house_classic_orbit", pips, dtype=np.float32)
    assert got32.dtype == np.float32
    np.testing.assert_array_equal(got32, want.astype(np.float32))
    own = velmora.SampledPattern("own", "", [(0.1, 0.2, 1 / 3)] * 3)
    np.testing.assert_array_equal(batch.sample(own, [0, 5], dtype="float32"),
                                  np.array([[0.1, 0.2, 1 / 3]] * 2, dtype=np.float32))
    # out: filled and returned, in either dtype, with any kind of pips
    for dtype in (np.float64, np.float32):
        out = np.full((len(pips), 3), np.nan, dtype=dtype)
        assert batch.sample("beat_house_classic_orbit", pips, out=out) is out
        np.testing.assert_array_equal(out, want.astype(dtype))
        out[:] = np.nan
        assert batch.sample("beat_house_classic_orbit", (int(p) for p in pips), out=out, dtype=dtype) is out
        np.testing.assert_array_equal(out, want.astype(dtype))
    # a memory map is a valid out: a result bigger than memory can go to disk
    out = np.memmap(tmp_path / "rows", mode="w+", dtype=np.float32, shape=(1000, 3))
    assert batch.sample("helix", range(1000), out=out) is out
    np.testing.assert_array_equal(out, batch.sample("helix", range(1000)).astype(np.float32))
    out = np.empty((4, 3))
    assert batch.sample(own, range(4), out=out) is out
    np.testing.assert_array_equal(out, [[0.1, 0.2, 1 / 3]] * 4)


def test_out_of_range_message_is_short():
    with pytest.raises(OverflowError) as e:
        batch.sample("bounce", [0, 1, 10**300])
    assert str(e.value).endswith("the pip at index 2 does not") and len(str(e.value)) < 120


OWN = velmora.SampledPattern("own_tri", "", [(0.5, 0.0, 0.0), (0.0, 0.5, 0.0), (0.0, 0.0, 0.5)])
LIB = velmora.PatternLibrary([OWN])
# Every pattern source: a built-in name (answered from its kept cycle after the
# first call), a caller pattern, a library's own name.
SOURCES = {"builtin": ("bounce", {}), "own": (OWN, {}), "library": ("own_tri", {"library": LIB})}
OUT3 = np.zeros((3, 3))


def masked(mask):
    return np.ma.array([1, 2, 3], mask=mask)


def counted(n):
    return (k for k in range(n))


# (case, pips, keyword arguments, exception, message pattern): every source gets every case.
# A function in the pips column makes fresh pips (a generator) for each source.
BAD_PIPS = [
    ("2**31", [0, 2**31], {}, OverflowError, RANGE + "; the pip at index 1 does not$"),
    ("-2**31-1", [-(2**31) - 1], {}, OverflowError, RANGE + "; the pip at index 0 does not$"),
    ("2**64", [2**64], {}, OverflowError, "index 0 does not$"),
    ("-2**64", [-(2**64)], {}, OverflowError, "index 0 does not$"),
    ("10**300", [10**300], {}, OverflowError, "index 0 does not$"),
    ("int64-array", np.array([5, 2**63 - 1]), {}, OverflowError, "index 1 does not$"),
    ("uint64-array", np.array([2**64 - 1], dtype=np.uint64), {}, OverflowError, "index 0 does not$"),
    ("uint32-array", np.array([2**31], dtype=np.uint32), {}, OverflowError, "index 0 does not$"),
    ("big-endian-array", np.array([0, 0, 2**31], dtype=">i8"), {}, OverflowError, "index 2 does not$"),
    ("generator", lambda: (v for v in [1, 2, 2**40]), {}, OverflowError, "index 2 does not$"),
    ("range-end", range(2**31 - 2, 2**31 + 1), {}, OverflowError, "index 2 does not$"),
    ("range-start", range(-(2**31) - 1, 0), {}, OverflowError, "index 0 does not$"),
    ("huge-range", range(0, 2**64), {}, OverflowError, RANGE + "; this range leaves it$"),
    ("bool", [1, True], {}, TypeError, r"^pips must be integers, not bool \(at index 1\)$"),
    ("bool-generator", lambda: (v for v in [False]), {}, TypeError, r"not bool \(at index 0\)$"),
    ("numpy-bool", [np.True_], {}, TypeError, r"^pips must be integers, not numpy.bool_? \(at index 0\)$"),
    ("bool-array", np.array([True, False]), {}, TypeError, r"^pips must be integers, not booleans \(bool\)$"),
    ("empty-bool-array", np.array([], dtype=bool), {}, TypeError, "not booleans"),
    ("single-bool", True, {}, TypeError, "^pips must be integers, not bool$"),
    ("masked", masked([0, 1, 0]), {}, TypeError, "^pips must not be a masked array"),
    ("masked-unmasked", masked(False), {}, TypeError, "^pips must not be a masked array"),
    ("float-list", [0.0, 1.0], {}, TypeError, r"^pips must be integers, not float \(at index 0\)$"),
    ("numpy-float", [np.float64(2.0)], {}, TypeError, r"not numpy.float64 \(at index 0\)$"),
    ("float-array", np.array([1.5]), {}, TypeError, "^pips must be integers, not float64$"),
    ("empty-float-array", np.array([]), {}, TypeError, "^pips must be integers, not float64$"),
    ("empty-float32-array", np.empty(0, dtype=np.float32), {}, TypeError, "^pips must be integers, not float32$"),
    ("object-array-float", np.array([1, 2.5], dtype=object), {}, TypeError, r"not float \(at index 1\)$"),
    ("float-scalar", 1.5, {}, TypeError, "^pips must be an iterable of integers or a 1-D integer array, not float$"),
    ("numpy-float-scalar", np.float64(1.0), {}, TypeError, "^pips must be integers, not float64$"),
    ("complex-array", np.array([1j]), {}, TypeError, "not complex128$"),
    ("text-array", np.array(["1"]), {}, TypeError, "not <U1$"),
    ("strings", ["1"], {}, TypeError, r"not str \(at index 0\)$"),
    ("str", "12", {}, TypeError, "^pips must be integers, not str$"),
    ("bytes", b"\x01\x02", {}, TypeError, "^pips must be integers, not bytes$"),
    ("dict", {1: 2}, {}, TypeError, "^pips must be integers, not dict$"),
    ("none", None, {}, TypeError, "not NoneType$"),
    ("single-int", 5, {}, ValueError, "^pips must be one-dimensional: a sequence of pips, not a single int$"),
    ("numpy-int-scalar", np.int64(5), {}, ValueError, "^pips must be one-dimensional, not of 0 dimensions$"),
    ("2-d-array", np.zeros((2, 2), dtype=np.int32), {}, ValueError, "not of 2 dimensions$"),
    ("nested-list", [0, [1, 2]], {}, ValueError, "^pips must be one-dimensional; the item at index 1 is a list$"),
    ("dtype-int", [0], {"dtype": np.int32}, TypeError, "^dtype must be numpy.float64 or numpy.float32, not int32$"),
    ("dtype-float16", [0], {"dtype": "float16"}, TypeError, "not float16$"),
    ("dtype-nonsense", [0], {"dtype": 5}, TypeError, "^dtype must be numpy.float64 or numpy.float32, not 5$"),
    ("out-list", [0], {"out": [[0.0, 0.0, 0.0]]}, TypeError, "^out must be a numpy array of shape \\(n, 3\\), not list$"),
    ("out-int", [0], {"out": np.zeros((1, 3), dtype=np.int64)}, TypeError,
     "^out must have the dtype float64 or float32, not int64$"),
    ("out-big-endian", [0], {"out": np.zeros((1, 3), dtype=">f8")}, TypeError, "not >f8$"),
    ("out-masked", [0], {"out": np.ma.zeros((1, 3))}, TypeError, "^out must be a plain numpy array, not a masked array$"),
    ("out-other-dtype", [0], {"out": np.zeros((1, 3)), "dtype": np.float32}, TypeError,
     "^out has the dtype float64 but float32 was asked for$"),
    ("out-columns", [0, 1, 2], {"out": np.zeros((3, 2))}, ValueError, r"^out must have the shape \(n, 3\), not \(3, 2\)$"),
    ("out-1-d", [0], {"out": np.zeros(3)}, ValueError, r"not \(3,\)$"),
    ("out-rows", [0, 1], {"out": OUT3}, ValueError, "^out has 3 rows but pips gave 2$"),
    ("out-few-rows", [0, 1, 2, 3], {"out": OUT3}, ValueError, "^out has 3 rows but pips gave more than that$"),
    ("out-rows-generator", lambda: counted(2), {"out": OUT3}, ValueError, "^out has 3 rows but pips gave 2$"),
    ("out-few-rows-generator", lambda: counted(4), {"out": OUT3}, ValueError, "^out has 3 rows but pips gave more than that$"),
    ("out-strided", [0, 1, 2], {"out": np.zeros((6, 3))[::2]}, ValueError, "^out must be C-contiguous$"),
    ("out-fortran", [0, 1, 2], {"out": np.zeros((3, 3), order="F")}, ValueError, "^out must be C-contiguous$"),
    ("out-read-only", [0, 1, 2], {"out": np.broadcast_to(0.0, (3, 3))}, ValueError, "C-contiguous|writable"),
    ("out-read-only-flag", [0, 1, 2], {"out": OUT3.copy()}, ValueError, "^out must be writable$"),
]
BAD_PIPS[-1][2]["out"].setflags(write=False)

# Cases about the pattern and the library, once each.
BAD_NAMES = [
    ("library-dict", lambda: batch.sample("bounce", [0], library={}), TypeError,
     "^library must be a velmora.PatternLibrary, not dict$"),
    ("library-name", lambda: batch.sample("own_tri", [0], library="LIB"), TypeError,
     "^library must be a velmora.PatternLibrary, not str$"),
    ("library-pattern", lambda: batch.sample("own_tri", [0], library=OWN), TypeError,
     "^library must be a velmora.PatternLibrary, not SampledPattern$"),
    ("library-period", lambda: batch.sample_period("bounce", library=[LIB]), TypeError,
     "^library must be a velmora.PatternLibrary, not list$"),
    ("library-period-of", lambda: batch.period_of("bounce", library=1), TypeError,
     "^library must be a velmora.PatternLibrary, not int$"),
    ("library-with-pattern", lambda: batch.sample(OWN, [0], library=LIB), TypeError,
     "^library= is for pattern names, not SampledPattern objects$"),
    ("library-with-pattern-period", lambda: batch.sample_period(OWN, library=LIB), TypeError,
     "^library= is for pattern names, not SampledPattern objects$"),
    ("pattern-int", lambda: batch.sample(5, [0]), TypeError,
     "^pattern must be a pattern name \\(str\\) or a velmora.SampledPattern, not int$"),
    ("pattern-none", lambda: batch.sample_period(None), TypeError, "not NoneType$"),
    ("pattern-surrogate", lambda: batch.sample("\udcff", [0]), TypeError, "cannot be encoded as UTF-8$"),
    # The module's message, then the closest names of the built-ins (and the library's own) if any are close.
    ("unknown", lambda: batch.sample("meter_2", [0]), ValueError,
     "^Unknown dance rudiment: meter_2; did you mean meter_3_2, meter_2_3, meter_3_2_2\\?$"),
    ("unknown-capital", lambda: batch.sample_period("Bounce"), ValueError,
     "^Unknown dance rudiment: Bounce; did you mean bounce\\?$"),
    ("unknown-empty", lambda: batch.period_of(""), ValueError, "^Unknown dance rudiment: $"),
    ("unknown-in-library", lambda: batch.sample("own_trio", range(5000), library=LIB), ValueError,
     "^Unknown dance rudiment: own_trio; did you mean own_tri\\?$"),
    ("unknown-own-without-library", lambda: batch.sample("own_tri", [0]), ValueError,
     "^Unknown dance rudiment: own_tri$"),
    # The module's own message stops at a NUL byte in the name; the kit passes it on as it is, then suggests.
    ("unknown-with-nul", lambda: batch.sample("bou\0nce", [0]), ValueError,
     "^Unknown dance rudiment: bou; did you mean bounce\\?$"),
    ("unknown-with-nul-library", lambda: batch.sample("own\0tri", [0], library=LIB), ValueError,
     "^Unknown dance rudiment: own; did you mean own_tri\\?$"),
    ("uninitialised-library", lambda: batch.sample("own_tri", [0], library=velmora.PatternLibrary.__new__(
        velmora.PatternLibrary)), TypeError, "created without its constructor"),
    ("uninitialised-pattern", lambda: batch.sample(velmora.SampledPattern.__new__(velmora.SampledPattern), [0]),
     TypeError, "created without its constructor"),
]

def fresh(pips):
    return pips() if callable(pips) else pips


# Every unknown name by every route: one pip, many pips, a period, a period's length.
BAD_NAMES += [(f"unknown-{label}-{route}", lambda name=name, call=call: call(name), ValueError,
               "^" + PREFIX + name + hint + "$")
              for label, name, hint in [("meter_2", "meter_2", "; did you mean meter_3_2, meter_2_3, meter_3_2_2\\?"),
                                        ("empty", "", ""), ("capital", "Bounce", "; did you mean bounce\\?")]
              for route, call in [("pip", lambda n: batch.sample(n, [0])), ("many", lambda n: batch.sample(n, range(5000))),
                                  ("period", batch.sample_period), ("period_of", batch.period_of)]]

CASES = [pytest.param(lambda src=src, pips=pips, kw=kw: batch.sample(SOURCES[src][0], fresh(pips), **SOURCES[src][1], **kw),
                      error, message, id=f"{case}-{src}")
         for case, pips, kw, error, message in BAD_PIPS for src in SOURCES]
CASES += [pytest.param(call, error, message, id=case) for case, call, error, message in BAD_NAMES]


@pytest.mark.parametrize("call, error, message", CASES)
def test_bad_input_is_refused_clearly(call, error, message):
    batch.sample("bounce", [0])   # the built-in's cycle is kept: its calls take the short way
    with pytest.raises(error, match=message):
        call()


def test_the_module_answers_differently_where_the_kit_says_so():
    # what the kit's documentation states about velmora itself
    with pytest.raises(TypeError, match="incompatible function arguments"):
        velmora.sample("bounce", 2**31)
    with pytest.raises(ValueError, match="^Unknown dance rudiment: bou$"):
        velmora.sample("bou\0nce", 0)
    assert velmora.sample("circle", True).as_tuple() == velmora.sample("circle", 1).as_tuple()
    for text in ("OverflowError", "2**31", "NUL", "masked", "out=", "float32"):
        assert text in batch.__doc__, text


def test_library_cycles_are_kept_per_library_object(monkeypatch):
    calls = []
    real = _native.library_cycle

    def counting(library, name):
        calls.append(name)
        return real(library, name)

    lib = velmora.PatternLibrary([velmora.SampledPattern("own_x", "", [(0.25, 0.0, 0.0)] * 5)])
    with monkeypatch.context() as m:
        m.setattr(_native, "library_cycle", counting)
        for _ in range(3):
            batch.sample("own_x", range(100), library=lib)
        batch.sample_period("own_x", library=lib)
        batch.sample("helix", [0], library=lib)   # built-in names come from the built-ins' cycles
    assert calls == ["own_x"]
    # a library's cycles go with it
    key = id(lib)
    assert key in batch._LIBRARIES
    del lib
    gc.collect()
    assert key not in batch._LIBRARIES


@pytest.mark.parametrize("ids", ["interpreter", "one-for-all"])
def test_a_new_library_at_a_reused_id_gets_its_own_cycles(ids, monkeypatch):
    if ids == "one-for-all":   # every library gets the same id, alive or not
        monkeypatch.setattr(batch, "id", lambda obj: 12345, raising=False)
    reused = 0
    previous = None
    kept = []
    for k in range(200):
        value = (k % 199) / 200
        lib = velmora.PatternLibrary([velmora.SampledPattern("own_k", "", [(value, 0.0, 0.0)] * 4)])
        reused += id(lib) == previous
        got = batch.sample("own_k", range(16), library=lib)
        np.testing.assert_array_equal(got[:, 0], np.full(16, value), err_msg=f"library {k}")
        previous = id(lib)
        if k % 50 == 0:
            kept.append((lib, value))   # some stay alive beside the new ones
        del lib
    for lib, value in kept:
        np.testing.assert_array_equal(batch.sample("own_k", range(4), library=lib)[:, 0], np.full(4, value))
    if ids == "interpreter" and not reused:
        pytest.skip("the allocator gave no library a reused id (as under AddressSanitizer)")


class OtherLibrary(velmora.PatternLibrary):
    def __eq__(self, other):   # every such library claims to equal every other
        return isinstance(other, OtherLibrary)

    def __hash__(self):
        return 0


def test_libraries_that_claim_equality_keep_apart():
    a = OtherLibrary([velmora.SampledPattern("own_q", "", [(0.5, 0.0, 0.0)])])
    b = OtherLibrary([velmora.SampledPattern("own_q", "", [(-0.5, 0.0, 0.0)])])
    assert a == b
    assert batch.sample("own_q", [0], library=a)[0, 0] == 0.5
    assert batch.sample("own_q", [0], library=b)[0, 0] == -0.5


def test_kept_cycles_stay_within_their_budget():
    # Sampling every built-in once holds about a million rows of cycles; the kit keeps at most its budget.
    for info in velmora_kit.list_patterns():
        batch.sample(info.name, [1])
    assert batch._BUILTIN.rows <= batch.CACHE_ROWS
    assert batch._BUILTIN.rows == sum(c.period for c in batch._BUILTIN.by_name.values())
    # the dropped ones come back, right, when asked for again
    first = velmora_kit.list_patterns()[0].name
    assert_same_bits(batch.sample(first, range(64)), expected(lambda p: velmora.sample(first, p), range(64)))


def test_names_as_bytes_and_str_subclasses():
    class Name(str):
        pass

    want = batch.sample("helix", range(300))
    for name in (b"helix", bytearray(b"helix"), Name("helix")):
        assert_same_bits(batch.sample(name, range(300)), want)
    assert batch.period_of(b"helix") == 256


def test_cycle_rows_are_checked_and_read_only():
    rows = np.zeros((4, 3))
    for bad, error in [(np.zeros((0, 3)), ValueError), (np.zeros((65536, 3)), ValueError),
                       (np.zeros((4, 2)), ValueError), (np.zeros((8, 3))[::2], ValueError),
                       (np.zeros((4, 3), dtype=np.float32), TypeError), (np.zeros(12), TypeError)]:
        with pytest.raises(error):
            _native.Cycle(bad)
    cycle = _native.Cycle(rows)
    assert cycle.period == 4
    with pytest.raises((TypeError, BufferError, ValueError)):
        np.asarray(cycle)[0, 0] = 1.0
    assert not np.asarray(cycle).flags.writeable


def test_gather_wraps_every_pip_into_the_cycle():
    cycle = np.arange(15, dtype=np.float64).reshape(5, 3)
    pips = np.array([0, 4, 5, -1, -5, -6, 2**31 - 1, -(2**31)], dtype=np.int32)
    out = _native.gather(_native.Cycle(cycle), pips)
    np.testing.assert_array_equal(out, cycle[pips.astype(np.int64) % 5])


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
    # Without numpy the gallery draws from velmora.sample, to the same text.
    from velmora_kit import gallery
    want = gallery.build_page()
    assert len(page) == len(want)
    first = next((i for i in range(len(want)) if page[i] != want[i]), None)
    assert first is None, f"pages differ from offset {first}: {page[first:first + 60]!r} vs {want[first:first + 60]!r}"


def test_kept_cycles_agree_with_a_library_after_init_is_called_again():
    # A library never changes after construction, which is what lets its cycles be kept:
    # calling __init__ again on it must not make the kept cycle and the library disagree.
    lib = velmora.PatternLibrary([velmora.SampledPattern("own_re", "", [(0.5, 0.0, 0.0)] * 2)])
    assert batch.sample("own_re", [0, 1], library=lib)[:, 0].tolist() == [0.5, 0.5]
    try:
        lib.__init__([velmora.SampledPattern("own_re", "", [(-0.5, 0.0, 0.0)] * 3)])
    except TypeError:
        pass
    want = expected(lambda p: lib.sample("own_re", p), range(6))
    assert_same_bits(batch.sample("own_re", range(6), library=lib), want)
