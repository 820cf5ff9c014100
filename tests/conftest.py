"""Bounds on the test run when tests fail, for every suite under tests/.

- A failed ``==`` between long sequences (bytes, str, lists, tuples of more than
  LONG items) is explained by the lengths and the first differing index, not by
  pytest's own rendering, which with -v or on CI diffs the whole pretty-printed
  values and runs for minutes on a table's bytes that differ from some row on.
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


def _long(value):
    return isinstance(value, (bytes, bytearray, str, list, tuple)) and len(value) > LONG


def _short_compare(op, left, right):
    if op != "==" or not (_long(left) or _long(right)):
        return None
    try:
        n, m = len(left), len(right)
    except TypeError:
        return None
    lines = [f"{type(left).__name__} of length {n} == {type(right).__name__} of length {m}"]
    try:
        first = next((i for i in range(min(n, m)) if left[i] != right[i]), None)
    except Exception:   # elements that cannot be compared one by one
        return lines
    if first is not None:
        lines.append(f"first difference at index {first}: {_short.repr(left[first])} != {_short.repr(right[first])}")
    elif n != m:
        lines.append(f"equal up to index {min(n, m)}, where the shorter ends")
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
