"""The gallery page: self-contained, one record per catalogue entry, rows as drawn."""
import base64
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys

import numpy as np
import pytest

import velmora
import velmora_kit
from velmora_kit import batch, gallery


def data_of(page):
    m = re.search(r'<script type="application/json" id="data">(.*?)</script>', page, re.S)
    return json.loads(m.group(1))


def test_page_is_self_contained_and_lists_every_pattern(tmp_path):
    out = tmp_path / "g.html"
    r = subprocess.run([sys.executable, "-m", "velmora_kit.gallery", str(out)], capture_output=True, text=True)
    assert r.returncode == 0, r.stderr
    page = out.read_text(encoding="utf-8")
    assert not re.search(r"https?:|<link|<script[^>]*\ssrc=|@import|url\(", page)
    records = data_of(page)["patterns"]
    cat = velmora.catalogue()
    assert [r[0] for r in records] == [e["name"] for e in cat]
    assert [(r[1], r[4], r[5]) for r in records] == [(e["description"], e["period_pips"], e["dimensions"])
                                                     for e in cat]
    assert [(r[2], r[3]) for r in records] == [(p.collection, p.family) for p in velmora_kit.list_patterns()]


def test_rows_are_the_quantised_samples():
    records = {r[0]: r for r in data_of(gallery.build_page())["patterns"]}
    for name in ("helix", "lfo_breathe", velmora.catalogue()[-1]["name"]):
        q = np.frombuffer(base64.b64decode(records[name][6]), dtype=np.int8).reshape(-1, 3)
        assert np.array_equal(q, np.rint(batch.sample_period(name) * 127).astype(np.int8))


def test_text_cannot_break_out_of_the_data_block():
    lib = velmora.PatternLibrary([velmora.SampledPattern("evil", "</script><script>alert(1)</script>",
                                                         [(0, 0, 0)])])
    page = gallery.build_page(library=lib)
    assert page.count("</script>") == 2
    assert data_of(page)["patterns"][-1][:2] == ["evil", "</script><script>alert(1)</script>"]


def run_cli(*args):
    return subprocess.run([sys.executable, "-m", "velmora_kit.gallery", *args], capture_output=True, text=True)


def test_help_names_the_options():
    r = run_cli("--help")
    assert r.returncode == 0 and r.stderr == ""
    assert r.stdout.startswith("usage: python -m velmora_kit.gallery")
    assert "--title" in r.stdout and "heading" in r.stdout and "self-contained" in r.stdout
    assert "--library MODULE:NAME" in r.stdout and "PatternLibrary" in r.stdout


def test_title_names_the_page_and_its_heading(tmp_path):
    out = tmp_path / "g.html"
    r = run_cli(str(out), "--title", "Moves <for> the show & more")
    assert r.returncode == 0, r.stderr
    page = out.read_text(encoding="utf-8")
    assert "<title>Moves &lt;for&gt; the show &amp; more</title>" in page
    assert '<h1 id="heading">Moves &lt;for&gt; the show &amp; more</h1>' in page
    assert "velmora pattern gallery" not in page


def test_records_carry_style_and_motion():
    records = data_of(gallery.build_page())["patterns"]
    assert [(r[7], r[8]) for r in records] == [(p.style, p.motion) for p in velmora_kit.list_patterns()]
    assert records[velmora_kit.lookup("beat_four_floor_orbit").index][7:] == ["four_floor", "orbit"]


def test_an_unwritable_output_is_one_line_and_status_2(tmp_path):
    blocker = tmp_path / "file"
    blocker.write_text("x")
    for out in (tmp_path / "missing" / "g.html", tmp_path, blocker / "g.html"):
        r = run_cli(str(out))
        assert r.returncode == 2, (out, r.stderr)
        assert r.stdout == "" and "Traceback" not in r.stderr
        lines = r.stderr.splitlines()
        assert len(lines) == 1 and lines[0].startswith(f"python -m velmora_kit.gallery: cannot write {out}: "), lines


PAGE_DIR = pathlib.Path(gallery.__file__).resolve().parent / "gallery_page"


def test_the_page_is_built_from_its_files():
    page = gallery.build_page()
    for name, opening in (("page.js", "<script>\n"), ("page.css", "<style>\n")):
        text = (PAGE_DIR / name).read_text(encoding="utf-8")
        assert opening + text in page, f"{name} is not inline in the page as it is in the package"
    html = (PAGE_DIR / "page.html").read_text(encoding="utf-8")
    assert html.count("@SCRIPT@") == html.count("@STYLE@") == html.count("@DATA@") == 1


@pytest.mark.skipif(shutil.which("node") is None, reason="node is not installed (Debian's nodejs)")
def test_the_script_is_valid_javascript():
    r = subprocess.run(["node", "--check", str(PAGE_DIR / "page.js")], capture_output=True, text=True)
    assert r.returncode == 0, f"node --check gallery_page/page.js:\n{r.stderr}"


def test_every_family_has_one_line_about_it():
    notes = gallery.family_notes()
    from velmora_kit.patterns import FAMILIES
    assert sorted(notes) == sorted(FAMILIES), f"families without a note: {sorted(set(FAMILIES) - set(notes))}, " \
                                              f"notes without a family: {sorted(set(notes) - set(FAMILIES))}"
    long = {f: len(t) for f, t in notes.items() if not 20 <= len(t) <= 120 or "\n" in t}
    assert long == {}, f"notes that are not one line of 20 to 120 characters: {long}"
    assert data_of(gallery.build_page())["families"]["lfo"] == notes["lfo"]


LIBRARY_MODULE = '''
import velmora

LIBRARY = velmora.PatternLibrary([velmora.SampledPattern("wiggle", "A test wiggle", [(0, 0.5, 0), (0, -0.5, 0)])])


def make():
    return LIBRARY


NOT_A_LIBRARY = [1, 2]
'''


def run_in(where, *args):
    """The command line run from the directory `where` (the module search path made absolute for it)."""
    path = os.pathsep.join(os.path.abspath(p) for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p)
    return subprocess.run([sys.executable, "-m", "velmora_kit.gallery", *args], capture_output=True, text=True,
                          cwd=where, env=dict(os.environ, PYTHONPATH=path))


@pytest.fixture
def library_module(tmp_path):
    (tmp_path / "mymoves.py").write_text(LIBRARY_MODULE, encoding="utf-8")
    return tmp_path


def test_write_takes_a_library(tmp_path):
    lib = velmora.PatternLibrary([velmora.SampledPattern("wiggle", "A test wiggle", [(0, 0.5, 0), (0, -0.5, 0)])])
    out = tmp_path / "g.html"
    assert gallery.write(str(out), library=lib) == len(velmora.catalogue()) + 1
    last = data_of(out.read_text(encoding="utf-8"))["patterns"][-1]
    assert last[:6] == ["wiggle", "A test wiggle", "library", "library", 2, 2]
    assert np.frombuffer(base64.b64decode(last[6]), dtype=np.int8).tolist() == [0, 64, 0, 0, -64, 0]


@pytest.mark.parametrize("given", ["mymoves:LIBRARY", "mymoves:make", "{dir}/mymoves.py:LIBRARY"])
def test_the_library_flag_adds_a_librarys_patterns(library_module, given):
    out = library_module / "g.html"
    r = run_in(library_module, str(out), "--library", given.format(dir=library_module))
    assert r.returncode == 0, r.stderr
    assert r.stderr == f"wrote {out}: {len(velmora.catalogue()) + 1} patterns\n"
    assert data_of(out.read_text(encoding="utf-8"))["patterns"][-1][:3] == ["wiggle", "A test wiggle", "library"]


@pytest.mark.parametrize("given, message", [
    ("mymoves", "--library wants MODULE:NAME (e.g. mymoves:LIBRARY), not 'mymoves'"),
    ("no_such_module:LIBRARY", "cannot import no_such_module: ModuleNotFoundError: No module named 'no_such_module'"),
    ("mymoves:MISSING", "mymoves has no MISSING"),
    ("mymoves:NOT_A_LIBRARY", "mymoves:NOT_A_LIBRARY is a list, not a velmora.PatternLibrary"),
    ("./missing.py:LIBRARY", "no file ./missing.py"),
])
def test_a_bad_library_flag_is_one_line_and_status_2(library_module, given, message):
    out = library_module / "g.html"
    r = run_in(library_module, str(out), "--library", given)
    assert (r.returncode, r.stdout, r.stderr) == (2, "", f"python -m velmora_kit.gallery: {message}\n")
    assert not out.exists(), "a page was written for a library that could not be loaded"
