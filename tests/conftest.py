"""Bounds on the test run when tests fail, for every suite under tests/.

- A failed ``==`` between long values (bytes, str, lists, tuples or dicts of more
  than LONG items, or short ones holding such a value, as a tuple of a table's
  bytes and its name) is explained by the lengths and the first difference, found
  through the nesting, not by pytest's own rendering, which with -v or on CI diffs
  the whole pretty-printed values and runs for minutes on a table's bytes that
  differ from some row on. A failed ``not in`` of a long text says where the part
  was found instead of diffing the text against itself without it.
- Each test's call is stopped with a failure after VELMORA_TEST_TIMEOUT seconds
  (default 900; 0 turns it off), where the platform has SIGALRM and the test
  runs in the main thread. Native code is interrupted only when it returns to
  Python.
"""
import inspect
import os
import reprlib
import signal
import threading

import pytest

LONG = 64
_short = reprlib.Repr()
_short.maxstring = 60
_short.maxother = 60
_short.maxlist = _short.maxtuple = 6


SEQUENCES = (bytes, bytearray, memoryview, str, list, tuple)
TEXTS = (bytes, bytearray, str)


def _long(value, depth=0):
    """Whether value has more than LONG items, or holds (within a few levels) a value that does."""
    if isinstance(value, dict):
        items = value.values()
    elif isinstance(value, SEQUENCES):
        items = value
    else:
        return False
    if len(value) > LONG:
        return True
    return depth < 3 and not isinstance(value, (TEXTS, memoryview)) and any(_long(v, depth + 1) for v in items)


class _Missing:
    def __init__(self, what):
        self.what = what

    def __repr__(self):
        return self.what


_END, _NO_KEY = _Missing("(its end)"), _Missing("(no such key)")


def _describe(value):
    if isinstance(value, (dict, SEQUENCES)) and _long(value):
        return f"{type(value).__name__} of length {len(value)}"
    return _short.repr(value)


def _same(a, b):
    return a is b or a == b     # as lists and dicts compare their items


def _first_difference(left, right, path):
    """(where, left part, right part) of the first difference between two unequal values: the parts are
    short, or of different kinds, or the values themselves; _END or _NO_KEY where one side has nothing."""
    if isinstance(left, dict) and isinstance(right, dict):
        for key in left:
            at = f"{path}[{_short.repr(key)}]"
            if key not in right:
                return at, left[key], _NO_KEY
            if not _same(left[key], right[key]):
                return _first_part(left[key], right[key], at)
        key = next(k for k in right if k not in left)
        return f"{path}[{_short.repr(key)}]", _NO_KEY, right[key]
    texts = isinstance(left, TEXTS) and isinstance(right, TEXTS)
    if texts or (isinstance(left, SEQUENCES) and isinstance(right, SEQUENCES)
                 and not isinstance(left, TEXTS) and not isinstance(right, TEXTS)):
        n, m = len(left), len(right)
        first = next((i for i in range(min(n, m)) if not _same(left[i], right[i])), None)
        if first is None:
            k = min(n, m)
            return f"{path}[{k}]", left[k] if k < n else _END, right[k] if k < m else _END
        if texts:
            return f"{path}[{first}]", left[first], right[first]
        return _first_part(left[first], right[first], f"{path}[{first}]")
    return path, left, right


def _first_part(left, right, path):
    """The difference inside two unequal parts if either is long, else the parts."""
    return _first_difference(left, right, path) if _long(left) or _long(right) else (path, left, right)


def _short_compare(op, left, right):
    if op == "not in" and isinstance(right, TEXTS) and len(right) > LONG:
        try:
            at = right.find(left)
        except TypeError:
            return None
        if at < 0:
            return None
        around = right[max(0, at - 20):at + len(left) + 20]
        return [f"{_short.repr(left)} not in {type(right).__name__} of length {len(right)}",
                f"found at index {at}, in {_short.repr(around)}"]
    if op != "==" or not (_long(left) or _long(right)):
        return None
    lines = [f"{_describe(left)} == {_describe(right)}"]
    try:
        where, a, b = _first_difference(left, right, "")
    except Exception:   # parts that cannot be compared or indexed one by one
        return lines
    if not where:       # values of different kinds
        return lines
    if where.count("[") == 1 and not isinstance(left, dict):
        where = "index " + where[1:-1]
    if a is _END or b is _END:
        lines.append(f"equal up to {where}, where the {'left' if a is _END else 'right'} ends")
    else:
        lines.append(f"first difference at {where}: {_describe(a)} != {_describe(b)}")
    return lines


# Every implementation of the pytest_assertrepr_compare hook runs, pytest's own
# included, so a hook of ours alone would not spare the slow diff: the short
# explanation goes in front of pytest's own function instead, where it exists.
try:
    from _pytest.assertion import util as _pytest_util
    _pytest_compare = _pytest_util.assertrepr_compare
except (ImportError, AttributeError):
    def pytest_assertrepr_compare(config, op, left, right):
        return _short_compare(op, left, right)
else:
    # Its parameters differ between pytest versions (config came first before
    # 9.2): op, left and right are found by name, whatever else it takes.
    _pytest_signature = inspect.signature(_pytest_compare)

    def _assertrepr_compare(*args, **kwargs):
        try:
            bound = _pytest_signature.bind(*args, **kwargs).arguments
            short = _short_compare(bound["op"], bound["left"], bound["right"])
        except (TypeError, KeyError):
            short = None
        return short if short is not None else _pytest_compare(*args, **kwargs)

    _pytest_util.assertrepr_compare = _assertrepr_compare


def _timeout():
    try:
        return float(os.environ.get("VELMORA_TEST_TIMEOUT", "900"))
    except ValueError:
        return 900.0


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_call(item):
    limit = _timeout()
    if limit <= 0 or not hasattr(signal, "SIGALRM") or threading.current_thread() is not threading.main_thread():
        yield
        return

    def expire(signum, frame):
        pytest.fail(f"{item.nodeid} ran longer than {limit:g} s (VELMORA_TEST_TIMEOUT)", pytrace=False)

    previous = signal.signal(signal.SIGALRM, expire)
    signal.setitimer(signal.ITIMER_REAL, limit)
    try:
        yield
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
