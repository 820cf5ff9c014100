"""Helpers shared by the Python tests: stand-in integers, the stored tables, and the smootherstep ease."""
from functools import lru_cache

import velmora


class Index:
    """An object that converts to an int only through __index__."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


class IntOnly:
    """An object that converts to an int only through __int__."""

    def __init__(self, value):
        self.value = value

    def __int__(self):
        return self.value


@lru_cache(maxsize=None)
def entries():
    """Every catalogue entry by name, with its position in the catalogue."""
    return {e["name"]: (pos, e) for pos, e in enumerate(velmora.catalogue())}


@lru_cache(maxsize=None)
def table(name):
    """Every stored row of a built-in pattern over one period, as (x, y, z) tuples."""
    period = entries()[name][1]["period_pips"]
    return tuple(velmora.sample(name, i).as_tuple() for i in range(period))


def round12(v):
    """A computed value in its stored form: rounded to 12 decimal places, never -0.0."""
    return float("%.12f" % v) + 0.0


def smootherstep(t):
    """The quintic ease 6t^5 - 15t^4 + 10t^3, in the Horner order the tests' rules use."""
    return t * t * t * (t * (6.0 * t - 15.0) + 10.0)
