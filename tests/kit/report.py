"""Failure messages that name what is wrong: how many values are off, the first of them, where it is,
what it is and what was expected, instead of two whole arrays."""
import numpy as np


def assert_close(got, want, *, atol, rtol=0.0, what="values", where=None):
    """Fails unless every value of `got` lies within atol + rtol * |want| of `want` (NaN never does).

    `where(row)` names the row of the first value off (a time, a pip), else its index is given.
    """
    got = np.asarray(got, dtype=np.float64)
    want = np.broadcast_to(np.asarray(want, dtype=np.float64), got.shape)
    off = np.abs(got - want)
    bad = ~(off <= atol + rtol * np.abs(want))
    if not bad.any():
        return
    k = tuple(int(i) for i in np.argwhere(bad)[0])
    place = where(k[0]) if where is not None and k else f"index {k}"
    worst = tuple(int(i) for i in np.unravel_index(int(np.nanargmax(np.where(bad, off, -1.0))), got.shape))
    raise AssertionError(
        f"{what}: {int(bad.sum())} of {bad.size} off by more than {atol:g}"
        f"{f' + {rtol:g} x expected' if rtol else ''}; the first at {place} (element {k}): "
        f"{float(got[k])!r}, expected {float(want[k])!r} (off by {float(off[k]):.3g}); "
        f"the largest off by {float(off[worst]):.3g} at element {worst}")


def assert_at_most(values, bounds, *, what="values", where=None):
    """Fails unless every value is at most its bound, naming the first one above it."""
    values = np.asarray(values, dtype=np.float64)
    bounds = np.broadcast_to(np.asarray(bounds, dtype=np.float64), values.shape)
    bad = ~(values <= bounds)
    if not bad.any():
        return
    k = tuple(int(i) for i in np.argwhere(bad)[0])
    place = where(k[0]) if where is not None and k else f"index {k}"
    raise AssertionError(f"{what}: {int(bad.sum())} of {bad.size} above their bound; the first at {place} "
                         f"(element {k}): {float(values[k])!r} > {float(bounds[k])!r}")
