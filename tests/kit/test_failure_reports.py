"""A failing suite stays quick to report: tests/conftest.py's bounds, seen from a run of pytest.

Each case runs pytest on a small failing test next to a copy of the suites'
conftest, verbosely and as on CI (where pytest diffs whole values), and expects
the failure reported within seconds, briefly.
"""
import os
import shutil
import subprocess
import sys
import time

import pytest

CONFTEST = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "conftest.py")

FAILING = '''
import time

# 25600 bytes, as a table's, different from index 1000 on: pytest alone takes
# minutes to diff them when verbose or on CI.
ROWS = bytes(range(256)) * 100
OTHER = ROWS[:1000] + bytes((b * 7 + 3) % 256 for b in ROWS[1000:])
NAMES = [f"pattern_{k}" for k in range(20000)]
# A page of a few lines, one of them long, as the gallery's with its embedded rows.
PAGE = "<html>\\n<title>gallery</title>\\n" + ROWS.hex() + " stray words " + OTHER.hex() + "\\n</html>\\n"


def test_bytes():
    assert ROWS == OTHER


def test_list():
    assert NAMES == NAMES[:100] + [name + "x" for name in NAMES[100:]]


def test_text():
    assert ROWS.hex() == OTHER.hex()


def test_table_inside_a_tuple():
    assert (ROWS, "table") == (OTHER, "table")


def test_table_inside_a_dict():
    assert {"name": "table", "rows": ROWS} == {"name": "table", "rows": OTHER}


def test_rows_inside_a_list():
    assert [list(ROWS)] == [list(ROWS[:-1])]


def test_not_in_a_long_page():
    assert "stray words" not in PAGE


def test_short_lists_keep_pytest_report():
    assert [1, 2, 3] == [1, 2, 4]


def test_hangs():
    time.sleep(60)
'''


def run_pytest(tmp_path, *args, timeout_env="900"):
    shutil.copy(CONFTEST, tmp_path / "conftest.py")
    (tmp_path / "test_failing.py").write_text(FAILING, encoding="utf-8")
    env = dict(os.environ, CI="1", VELMORA_TEST_TIMEOUT=timeout_env)
    start = time.monotonic()
    run = subprocess.run([sys.executable, "-m", "pytest", "-v", "-p", "no:cacheprovider", "--rootdir", str(tmp_path),
                          *args], cwd=tmp_path, env=env, capture_output=True, text=True, timeout=60)
    return run, time.monotonic() - start


def test_long_comparisons_are_reported_by_their_first_difference(tmp_path):
    run, took = run_pytest(tmp_path, "-k", "not hangs")
    out = run.stdout
    assert run.returncode == 1 and "8 failed" in out, out[-3000:]
    assert took < 30, took
    assert "bytes of length 25600 == bytes of length 25600" in out
    assert "first difference at index 1000: 232 != 91" in out
    assert "first difference at index 100: 'pattern_100' != 'pattern_100x'" in out
    assert "first difference at index 2000: 'e' != '5'" in out
    # Long values held in short ones: the difference is found inside them.
    assert "tuple of length 2 == tuple of length 2" in out and "first difference at [0][1000]: 232 != 91" in out
    assert "dict of length 2 == dict of length 2" in out and "first difference at ['rows'][1000]: 232 != 91" in out
    assert "equal up to [0][25599], where the right ends" in out
    assert "found at index 51231, in " in out
    assert "At index 2 diff: 3 != 4" in out     # short values keep pytest's own report
    assert len(out) < 20000, len(out)


def test_a_test_that_runs_too_long_is_stopped(tmp_path):
    run, took = run_pytest(tmp_path, "-k", "hangs", timeout_env="2")
    assert run.returncode == 1 and "1 failed" in run.stdout, run.stdout[-3000:]
    assert "ran longer than 2 s (VELMORA_TEST_TIMEOUT)" in run.stdout
    assert took < 30, took


def test_this_suite_runs_with_the_bounds():
    # The suites run from their own directories (tests/kit, tests/python): the conftest above them is
    # the one that puts the short report in front of pytest's.
    from _pytest.assertion import util
    assert util.assertrepr_compare.__module__ == "conftest"
    assert os.path.samefile(sys.modules["conftest"].__file__, CONFTEST)
