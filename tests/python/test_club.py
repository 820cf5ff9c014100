"""The club collection through the module: names and order, periods, dimensions, descriptions,
the values the bare pulse and house rows fix, the onset envelope, and the archetypes' peak ranges."""
import math

import pytest

import velmora

from test_club_scores import CLUB_STYLES

MOTIONS = ["bounce", "step", "orbit", "glide"]
NAMES = [f"beat_{s}_{m}" for s in CLUB_STYLES for m in MOTIONS]
DASH = " \u2014 "

LABELS = {
    "four_floor": "Four to the floor / bare pulse",
    "house_classic": "House / kick-clap-offbeat hat",
    "house_shuffle": "House / shuffled hats",
    "house_jack": "Jackin house / ghost-kick turnaround",
    "techno_drive": "Techno / straight driving pulse",
    "techno_toms": "Techno / tom conversation",
    "techno_broken": "Techno / broken kick study",
    "techno_polymeter": "Techno / three-step percussion cycle",
    "ukg_two_step": "UK garage / two-step foundation",
    "ukg_skip": "UK garage / skipping answer",
    "ukg_four_four": "UK garage / four-four shuffle",
    "speed_garage": "Speed garage / offbeat bass answers",
    "bassline": "Bassline / syncopated low-end hooks",
    "grime_sparse": "Grime / sparse square-cut backbeat",
    "grime_syncopated": "Grime / displaced snare conversation",
    "grime_half": "Grime / half-time negative space",
    "drill_tresillo": "UK drill / grouped hats",
    "drill_displaced": "UK drill / moving second-bar snare",
    "drill_rolls": "UK drill / true triplet hat fill",
    "amen_four_bar": None,
    "amen_no_ghosts": None,
    "jungle_chops": "Jungle / rearranged break fragments",
    "jungle_ghosts": "Jungle / ghosts and snare rolls",
    "jungle_switch": "Jungle / full-time to half-time answer",
    "dnb_two_step": "Drum & bass / two-step foundation",
    "dnb_rolling": "Drum & bass / rolling ghosts",
    "dnb_half": "Drum & bass / half-time space",
    "dubstep_half": "Dubstep / half-step anchor",
    "dubstep_skip": "Dubstep / skippy half-step",
    "trap_trills": "Trap / half-time and hat trills",
    "electro": "Electro / broken machine groove",
    "trance": "Trance / offbeat lift",
    "rave_breaks": "Rave / four-floor plus break layer",
    "dembow": "Reggaeton / dembow answer",
    "disco": "Disco / lively hat accents",
    "amapiano": "Amapiano / shaker and bass-percussion study",
}

# "" for no note; None where only the sense of the note is fixed (checked below).
NOTES = {s: "" for s in CLUB_STYLES}
NOTES.update({
    "four_floor": "Equal quarter-note kicks only. This shared foundation is not itself a complete genre.",
    "house_jack": "Original swung variant: extra ghost kicks and claps; not a transcription of a named track.",
    "techno_broken": "A deliberately broken alternative; not all techno uses a quarter-note kick.",
    "techno_polymeter": "Original three-sixteenth percussion cycle over 4/4: both layers close after three bars.",
    "ukg_two_step": "Backbeats on 2/4; the second kick sits on the & of 3. Off-grid hats supply shuffle.",
    "ukg_four_four": "Garage also has a four-to-the-floor branch; it is not all two-step.",
    "speed_garage": None,
    "grime_syncopated": "A 140 BPM syncopated study; grime has no single mandatory snare pattern.",
    "drill_tresillo": "3+3+2 sixteenth grouping is not a tuplet: the grid here remains straight.",
    "drill_displaced": "Snare: beat 3 in bar one, beat 4 in bar two. This is one common design, not a rule for all "
                       "drill.",
    "drill_rolls": "The added hat fill uses rational tuplets; grouped hats and triplet rolls remain distinct "
                   "concepts.",
    "amen_four_bar": None,
    "amen_no_ghosts": None,
    "jungle_chops": None,
    "jungle_switch": "Four-bar original phrase: the final half uses fewer main snares, not a tempo change.",
    "trance": "Offbeat bass/pulse is included. A rhythmic sketch cannot supply trance harmony, timbre or "
              "arrangement.",
    "dembow": "Quarter-note kick version with offbeat snare answers; one useful dembow foundation, not every "
              "dancehall rhythm.",
    "amapiano": "An original percussion and log-drum-style bass rhythm. Pitched bass is a cue lane, not a "
                "downloaded sample.",
})
SENTENCES = {"bounce": "Kick-led bounce.", "step": "Snare side-step.", "orbit": "Percussion orbit.",
             "glide": "Bass-and-phrase glide."}

PERIODS = {"four_floor": 256, "techno_polymeter": 768, "amen_four_bar": 1024, "amen_no_ghosts": 1024,
           "jungle_switch": 1024}
FLAT = set("""four_floor house_classic house_shuffle house_jack techno_drive techno_toms techno_broken
techno_polymeter ukg_two_step ukg_skip ukg_four_four grime_sparse grime_syncopated jungle_chops jungle_ghosts
jungle_switch dnb_two_step dnb_rolling electro rave_breaks dembow disco""".split())

PEAKS = {  # archetype: ((x low, x high), (y low, y high), (z low, z high))
    "bounce": ((0.0, 0.30), (0.40, 0.68), (0.0, 0.07)),
    "step": ((0.31, 0.75), (0.15, 0.36), (0.0, 0.18)),
    "orbit": ((0.43, 0.62), (0.49, 0.61), (0.0, 0.22)),
    "glide": ((0.39, 0.70), (0.26, 0.49), (0.33, 0.49)),
}


@pytest.fixture(scope="module")
def entries():
    return {e["name"]: e for e in velmora.catalogue()}


@pytest.fixture(scope="module")
def tables(entries):
    return {n: [velmora.sample(n, p).as_tuple() for p in range(entries[n]["period_pips"])] for n in NAMES}


def test_listing_order_follows_the_other_collections():
    registry = velmora.catalogue()[15:]
    first = next(k for k, e in enumerate(registry) if e["name"].startswith("beat_"))
    assert [e["name"] for e in registry[first:first + 144]] == NAMES
    assert NAMES[0] == "beat_four_floor_bounce" and NAMES[-1] == "beat_amapiano_glide"
    assert not any(e["name"].startswith("beat_") for e in registry[:first])


@pytest.mark.parametrize("name", NAMES)
def test_period_and_dimensions(entries, name):
    style, motion = name[5:].rsplit("_", 1)
    assert entries[name]["period_pips"] == PERIODS.get(style, 512)
    if motion in ("bounce", "step"):
        dims = 2 if style in FLAT else 3
    elif motion == "orbit":
        dims = 2 if style == "four_floor" else 3
    else:
        dims = 3
    assert entries[name]["dimensions"] == dims


def test_dimension_two_tables_move_on_x_except_the_bare_pulse_bounce(entries, tables):
    flat = [n for n in NAMES if entries[n]["dimensions"] == 2]
    assert len(flat) == 45
    y_alone = [n for n in flat if all(r[0] == 0.0 for r in tables[n])]
    assert y_alone == ["beat_four_floor_bounce"]


@pytest.mark.parametrize("name", NAMES)
def test_description(entries, name):
    style, motion = name[5:].rsplit("_", 1)
    text = entries[name]["description"]
    label, note = LABELS[style], NOTES[style]
    head, sep, tail = text.partition(DASH)
    assert sep and DASH not in tail
    assert tail.startswith(SENTENCES[motion] + " ")
    if label is not None:
        assert head == label
    if note is not None:
        assert text == f"{label}{DASH}{SENTENCES[motion]} {note}"


def test_seventy_two_descriptions_end_in_a_blank(entries):
    ending = [n for n in NAMES if entries[n]["description"].endswith(" ")]
    assert len(ending) == 72
    assert entries["beat_house_classic_bounce"]["description"] == \
        "House / kick-clap-offbeat hat \u2014 Kick-led bounce. "


def _label_and_note(entries, style):
    text = entries[f"beat_{style}_bounce"]["description"]
    label, _, tail = text.partition(DASH)
    return label, tail[len("Kick-led bounce. "):]


def test_the_break_studies_name_the_break_by_its_key_word(entries):
    four, four_note = _label_and_note(entries, "amen_four_bar")
    plain, plain_note = _label_and_note(entries, "amen_no_ghosts")
    assert four.startswith("Amen") and four.endswith(" / four-bar structural study")
    assert plain.startswith("Amen") and plain.endswith(" / remove the ghost snares")
    assert four[:-len(" / four-bar structural study")] == plain[:-len(" / remove the ghost snares")]
    assert "four bars" in four_note.lower() and "two-bar loop" in four_note
    assert "approximat" in four_note and "not measured" in four_note and "recording" in four_note
    assert "quiet snares" in plain_note and "simplified" in plain_note
    _, chops = _label_and_note(entries, "jungle_chops")
    assert "newly arranged" in chops and "not the break's own sequence" in chops
    _, speed = _label_and_note(entries, "speed_garage")
    assert speed.count(". ") == 1 and speed.endswith(".")
    assert "Bass onsets" in speed and "movement cues" in speed and "simple synthesiser" in speed
    assert "not a sampled bass patch named after a recording" in speed


@pytest.mark.parametrize("style", ["amen_four_bar", "amen_no_ghosts", "jungle_chops", "speed_garage"])
def test_worded_labels_and_notes_name_nobody(entries, style):
    """Capitals only start a sentence or name the break by its key word: no title, performer or label."""
    for part in _label_and_note(entries, style):
        words = part.split()
        for k, w in enumerate(words):
            if w[0].isupper():
                assert k == 0 or words[k - 1].endswith((".", ":", ";")) or w in ("Amen", "A/B"), (style, w)


# ---------------------------------------------------------------------------
# Stated values, exactly as stored.

@pytest.mark.parametrize("name,pip,row", [
    ("beat_four_floor_bounce", 0, (0.0, 0.55, 0.0)),
    ("beat_four_floor_bounce", 16, (0.0, 0.237554171499, 0.0)),
    ("beat_four_floor_bounce", 30, (0.0, 0.0, 0.0)),
    ("beat_four_floor_bounce", 60, (0.0, 0.1697620561, 0.0)),
    ("beat_four_floor_bounce", 256, (0.0, 0.55, 0.0)),
    ("beat_four_floor_step", 0, (0.42, -0.22, 0.0)),
    ("beat_four_floor_step", 64, (-0.42, -0.22, 0.0)),
    ("beat_four_floor_orbit", 0, (0.58, 0.0, 0.0)),
    ("beat_four_floor_orbit", 64, (0.0, 0.58, 0.0)),
    ("beat_four_floor_glide", 0, (0.13, 0.0, 0.14)),
    ("beat_house_classic_bounce", 0, (0.0, 0.5356, 0.0)),
] + [("beat_house_classic_bounce", p, (0.0, 0.5356, 0.0)) for p in (128, 256, 384)]
  + [("beat_house_classic_bounce", 64 + 128 * k, (0.243 if k % 2 == 0 else -0.243, 0.3376, 0.0)) for k in range(4)]
  + [("beat_house_classic_bounce", p, (0.0, -0.02232, 0.0)) for p in range(32, 512, 64)])
def test_stated_rows(name, pip, row):
    assert velmora.sample(name, pip).as_tuple() == row


def envelope(i, t, n):
    d = (i - t + n / 2) % n - n / 2
    if -6.4 < d <= 0:
        return math.cos(math.pi * d / (2 * 6.4)) ** 2
    if 0 < d < 29.44:
        return math.cos(math.pi * d / (2 * 29.44)) ** 2
    return 0.0


def test_onset_envelope_values():
    assert envelope(64, 64, 256) == 1.0
    assert round(envelope(60, 64, 256), 12) == 0.308658283817
    assert envelope(57, 64, 256) == 0.0 and envelope(94, 64, 256) == 0.0


def test_bare_pulse_tables_follow_the_kick_envelope(tables):
    kicks = [0, 64, 128, 192]
    e = [sum(envelope(i, t, 256) for t in kicks) for i in range(256)]
    assert [r for r in tables["beat_four_floor_bounce"]] == [(0.0, round(0.55 * v, 12) + 0.0, 0.0) for v in e]
    step = tables["beat_four_floor_step"]
    for i in range(256):
        k = min(kicks, key=lambda t: abs((i - t + 128) % 256 - 128))
        side = 1 if kicks.index(k) % 2 == 0 else -1
        assert step[i] == (round(0.42 * side * e[i], 12) + 0.0, round(-0.22 * e[i], 12) + 0.0, 0.0), i
    orbit = tables["beat_four_floor_orbit"]
    w = [0.3 + v for v in e]
    total, run = sum(w), 0.0
    for i in range(256):
        phi, rho = 2 * math.pi * run / total, 0.43 + 0.15 * e[i]
        run += w[i]
        assert orbit[i][0] == pytest.approx(rho * math.cos(phi), abs=2e-12)
        assert orbit[i][1] == pytest.approx(rho * math.sin(phi), abs=2e-12)
        assert orbit[i][2] == 0.0


@pytest.mark.parametrize("name,period", [
    ("beat_techno_polymeter_orbit", 768), ("beat_amen_four_bar_glide", 1024), ("beat_jungle_switch_bounce", 1024),
    ("beat_house_jack_step", 512)])
def test_loops_repeat_after_their_period(entries, name, period):
    assert entries[name]["period_pips"] == period
    rows = [velmora.sample(name, p).as_tuple() for p in range(period)]
    assert rows == [velmora.sample(name, p + period).as_tuple() for p in range(period)]
    assert rows != [velmora.sample(name, p + period // 2).as_tuple() for p in range(period)]


def test_a_pip_beyond_the_period_wraps(entries):
    def at(name, pip):
        return velmora.sample(name, pip).as_tuple()
    assert at("beat_house_classic_glide", 768) == at("beat_house_classic_glide", 256)
    assert at("beat_jungle_switch_bounce", -1) == at("beat_jungle_switch_bounce", 1023)


# ---------------------------------------------------------------------------
# Peak ranges over the club styles.

@pytest.mark.parametrize("motion", MOTIONS)
def test_peaks_lie_in_the_archetype_range(tables, motion):
    for style in CLUB_STYLES:
        rows = tables[f"beat_{style}_{motion}"]
        for axis, (low, high) in enumerate(PEAKS[motion]):
            peak = max(abs(r[axis]) for r in rows)
            assert low <= peak <= high, (style, motion, "xyz"[axis], peak)


def test_orbit_runs_once_round_the_origin(tables):
    """Each orbit starts on the +x side with no y and its rhythm-weighted phase makes one turn a loop."""
    for style in CLUB_STYLES:
        rows = tables[f"beat_{style}_orbit"]
        assert rows[0][1] == 0.0 and rows[0][0] > 0.0
        angle = [math.atan2(y, x) for x, y, _ in rows] + [math.atan2(rows[0][1], rows[0][0])]
        turn = sum((b - a + math.pi) % (2 * math.pi) - math.pi for a, b in zip(angle, angle[1:]))
        assert turn == pytest.approx(2 * math.pi), style


def test_jungle_switch_found_by_name():
    assert velmora.sample("beat_jungle_switch_bounce", 0).y > 0.0
