"""The dancefloor collection through the module: names and order, per-name periods and dimensions,
descriptions, the archetypes' peak ranges over all 68 styles, and the stated extremes."""
import pytest

import velmora

from test_club import LABELS, PERIODS
from test_club_scores import CLUB_STYLES, FURTHER_STYLES

CLUB_FOUR = ["bounce", "step", "orbit", "glide"]
TWELVE = ["surge", "recoil", "flutter", "dive", "pendulum", "figure8", "box", "corkscrew", "spiral", "slalom",
          "spring", "ricochet"]
NAMES = ([f"beat_{s}_{m}" for s in CLUB_STYLES for m in TWELVE]
         + [f"beat_{s}_{m}" for s in FURTHER_STYLES for m in CLUB_FOUR + TWELVE])
DASH = " \u2014 "

FURTHER_LABELS = dict(zip(FURTHER_STYLES, [
    "Jersey / five-kick foundation", "Jersey / call and turnaround", "Footwork / triplet bass reply",
    "Footwork / interrupted half-time", "UK funky / tom-led skips", "UK funky / broken response",
    "Broken beat / early-and-late answers", "Broken beat / shuffled rim circuit", "Afro house / bell and kick weave",
    "Afro house / three-over-four percussion", "Gqom / broken-kick space study", "Gqom / staggered drum exchange",
    "Baile funk / low-drum conversation", "Baile funk / syncopated answer", "Reggae / one-drop foundation",
    "Dub / steppers foundation", "Reggae / kick-on-one-and-three study", "Latin club / 3-2 son clave",
    "Latin club / 2-3 son clave", "Psy / straight rolling bass gaps", "Trance / offbeat bass exchange",
    "Hard dance / delayed bass swell cues", "Italo / machine rim conversation", "Electro / asymmetric machine break",
    "Acid house / syncopated machine accents", "Techno / delayed low-end answer", "Garage / rim-led skipping pocket",
    "DnB / kick pickup and ghost reply", "Jungle / two-bar switchback", "Amapiano / log-like bass answer",
    "Dancehall / spacious offbeat replies", "Reggaeton / dembow with pickup answer"]))

TEXTS = {
    "bounce": "Kick-led bounce. Original Club 05 kick-led downstroke and side accents.",
    "step": "Snare side-step. Original Club 05 alternating lateral kick and snare gestures.",
    "orbit": "Percussion orbit. Original Club 05 event-weighted orbital speed, radius and depth.",
    "glide": "Bass / phrase glide. Original Club 05 continuous phrase path with bass excursions.",
    "surge": "Forward surge. Kick thrust through depth with contrasting snare lift and hat detail.",
    "recoil": "Backbeat recoil. Snare pushes sideways; kick counters downward; delayed echo draws back.",
    "flutter": "Upper-percussion flutter. Hat and shaker tremors over a wider kick/snare arc.",
    "dive": "Bass-led dive. Bass drives a broad depth plunge with alternating drum counterweight.",
    "pendulum": "Weighted pendulum. A hanging arc whose amplitude and angular speed respond to the score.",
    "figure8": "Woven figure eight. Two crossing lobes expand at kicks with a lifted snare crossing.",
    "box": "Rounded corner tour. Rhythm-weighted phase travels around four softened corners.",
    "corkscrew": "Closed corkscrew. Two orbital turns ride a depth wave with percussion-driven radius.",
    "spiral": "Breathing spiral. A contracting and expanding double-turn path with a continuous seam.",
    "slalom": "Drum slalom. S-shaped travel with kick lift, snare cutbacks and depth counter-motion.",
    "spring": "Causal spring. An event starts at rest, then drives a damped ringing excursion.",
    "ricochet": "Directional ricochet. Successive onsets send smooth excursions toward a cyclic series of targets.",
}

PEAKS = {  # archetype: ((x low, x high), (y low, y high), (z low, z high)) over all 68 styles
    "bounce": ((0.0, 0.30), (0.40, 0.68), (0.0, 0.07)),
    "step": ((0.31, 0.75), (0.15, 0.36), (0.0, 0.18)),
    "orbit": ((0.43, 0.62), (0.49, 0.61), (0.0, 0.22)),
    "glide": ((0.39, 0.70), (0.26, 0.49), (0.33, 0.49)),
    "surge": ((0.12, 0.21), (0.12, 0.36), (0.37, 0.68)),
    "recoil": ((0.11, 0.64), (0.20, 0.31), (0.06, 0.26)),
    "flutter": ((0.26, 0.54), (0.15, 0.35), (0.17, 0.29)),
    "dive": ((0.17, 0.49), (0.05, 0.19), (0.22, 0.92)),
    "pendulum": ((0.46, 0.56), (0.19, 0.20), (0.15, 0.26)),
    "figure8": ((0.55, 0.65), (0.38, 0.44), (0.12, 0.20)),
    "box": ((0.48, 0.52), (0.46, 0.50), (0.09, 0.29)),
    "corkscrew": ((0.50, 0.60), (0.43, 0.58), (0.42, 0.60)),
    "spiral": ((0.59, 0.68), (0.54, 0.64), (0.19, 0.34)),
    "slalom": ((0.58, 0.66), (0.27, 0.41), (0.26, 0.40)),
    "spring": ((0.15, 0.67), (0.06, 0.37), (0.11, 0.60)),
    "ricochet": ((0.19, 0.86), (0.24, 0.92), (0.13, 0.48)),
}
FLAT_FURTHER = {"jersey_five", "baile_toms"}


@pytest.fixture(scope="module")
def entries():
    return {e["name"]: e for e in velmora.catalogue()}


def _rows(name, period):
    return [velmora.sample(name, p).as_tuple() for p in range(period)]


def _split(name):
    style, motion = name[5:].rsplit("_", 1)
    return style, motion


def test_listing_order_after_the_club_collection():
    registry = velmora.catalogue()[15:]
    assert [e["name"] for e in registry[772:]] == NAMES
    assert len(NAMES) == 944 and NAMES[0] == "beat_four_floor_surge" and NAMES[-1] == "beat_dembow_push_ricochet"
    assert registry[771]["name"] == "beat_amapiano_glide"


@pytest.mark.parametrize("name", NAMES)
def test_period_and_dimensions(entries, name):
    style, motion = _split(name)
    assert entries[name]["period_pips"] == PERIODS.get(style, 512)
    flat = motion in ("bounce", "step") and style in FLAT_FURTHER
    assert entries[name]["dimensions"] == (2 if flat else 3)


@pytest.mark.parametrize("name", [f"beat_{s}_{m}" for s in sorted(FLAT_FURTHER) for m in ("bounce", "step")])
def test_flat_further_styles_move_on_x(entries, name):
    rows = _rows(name, entries[name]["period_pips"])
    assert any(r[0] != 0.0 for r in rows) and all(r[2] == 0.0 for r in rows)


@pytest.mark.parametrize("name", NAMES)
def test_description(entries, name):
    style, motion = _split(name)
    label = FURTHER_LABELS.get(style) or LABELS[style]
    if label is None:  # the break studies, whose label is worded freely
        label = entries[f"beat_{style}_bounce"]["description"].partition(DASH)[0]
    assert entries[name]["description"] == label + DASH + TEXTS[motion]


def test_no_club_note_in_the_collection(entries):
    for name in NAMES:
        tail = entries[name]["description"].partition(DASH)[2]
        assert tail in TEXTS.values(), name


@pytest.mark.parametrize("motion", CLUB_FOUR + TWELVE)
def test_peaks_over_all_styles_lie_in_the_archetype_range(entries, motion):
    for style in CLUB_STYLES + FURTHER_STYLES:
        name = f"beat_{style}_{motion}"
        rows = _rows(name, entries[name]["period_pips"])
        for axis, (low, high) in enumerate(PEAKS[motion]):
            peak = max(abs(r[axis]) for r in rows)
            assert low <= peak <= high, (name, "xyz"[axis], peak)


@pytest.mark.parametrize("name", ["beat_techno_drive_ricochet", "beat_house_shuffle_ricochet",
                                  "beat_house_jack_ricochet"])
def test_named_ricochets_reach_the_lowest_y(entries, name):
    assert min(r[1] for r in _rows(name, entries[name]["period_pips"])) == -0.92


# Which tables reach the library's deepest z and lowest x is checked in
# test_collections, on its one sampling of every table.


@pytest.mark.parametrize("name", [f"beat_{s}_spring" for s in ("four_floor", "reggae_one_drop", "psy_rolling")])
def test_spring_rests_on_each_lone_kick(entries, name):
    """A stroke lands with the spring near rest, and the carried ringing closes the loop."""
    rows = _rows(name, entries[name]["period_pips"])
    if name == "beat_four_floor_spring":
        # Each kick row holds only the faint ringing carried from the kick a beat before.
        assert all(abs(rows[t][a]) < 0.01 for t in (0, 64, 128, 192) for a in range(3))
    wrap = max(abs(rows[-1][a] - rows[0][a]) for a in range(3))
    step = max(abs(rows[i][a] - rows[i - 1][a]) for i in range(1, len(rows)) for a in range(3))
    assert wrap <= step


def test_ricochet_reaches_its_first_target_on_a_lone_full_kick(entries):
    assert velmora.sample("beat_four_floor_ricochet", 0).as_tuple() == (0.62, 0.48, 0.22)
    assert velmora.sample("beat_four_floor_ricochet", 64).as_tuple() == (-0.85586587211, 0.3, -0.18)


@pytest.mark.parametrize("name", ["beat_jungle_switch_bounce", "beat_jungle_switchback_bounce"])
def test_switch_and_switchback_found_by_name(entries, name):
    assert name in entries
    assert velmora.sample(name, 0).as_tuple() == _rows(name, entries[name]["period_pips"])[0]
