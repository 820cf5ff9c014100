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
    assert [(r[2], r[3]) for r in records] == [(p.collection, p.family) for p in velmora_kit.patterns()]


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
