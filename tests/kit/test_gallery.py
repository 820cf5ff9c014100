"""The gallery page: self-contained, one record per catalogue entry, rows as drawn."""
import base64
import json
import re
import subprocess
import sys

import numpy as np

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
