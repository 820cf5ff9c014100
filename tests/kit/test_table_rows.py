"""A table read at pips on and beside whole multiples of its period, near and far from 0.

These are the pips whose row the readers find from a rounded quotient k * (1 / period), which for
some periods (49, 98, 103, ...) falls just short of the whole number at k = m * period: the row
must still be 0 there, and its neighbours -1 and +1 the last and the second row.
"""
import numpy as np
import pytest

import velmora
from velmora_kit import sample_at


@pytest.mark.parametrize("period", [3, 49, 98, 103, 107, 161, 187, 65535])
@pytest.mark.parametrize("smooth", [False, True, "monotone"])
def test_multiples_of_the_period_read_as_the_same_place_near_0(period, smooth):
    rng = np.random.default_rng(period)
    own = velmora.SampledPattern("own", "", rng.uniform(-1, 1, (period, 3)).tolist())
    top = (2**31 - period - 2) // period
    m = np.unique(np.concatenate([np.arange(-top, top + 1, max(1, top // 500)), [-top, -1, 0, 1, top]]))
    multiples = m * period
    for beside in (-1, 0, 1):
        for fraction in (0.0, 0.25, 0.5):
            pips = (multiples + beside).astype(np.float64) + fraction
            near = float(beside % period) + fraction
            got = sample_at(own, pips, smooth=smooth)
            want = np.asarray(sample_at(own, near, smooth=smooth))
            wrong = np.nonzero((got != want).any(axis=1))[0]
            assert wrong.size == 0, (
                f"period {period}, smooth={smooth!r}: pip {pips[wrong[0]]!r} read {got[wrong[0]].tolist()}, "
                f"expected the reading at {near!r}: {want.tolist()} ({wrong.size} pips wrong)")
