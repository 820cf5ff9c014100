"""The beat archetypes, recomputed from the rule each source file states.

beat_scores reads the drum scores with a reader of its own, derives the drum
signals as documented and applies each archetype's written rule; every stored
row of beat_<style>_<motion> must agree to the stored 12 decimals. The styles
are chosen so that together they sound every lane the archetypes read: toms,
bass cues, crashes, ghost notes, swing, tuplets, the float between hits, and
loops of one to four bars.
"""
from fractions import Fraction

import pytest

import beat_scores as B
from support import entries, table

# What each style brings to the comparison.
STYLES = {
    "four_floor": "kicks alone, one bar",
    "funky_toms": "toms, bass cues, swung hats, strokes of different velocity at one time",
    "amen_four_bar": "a crash, snare ghosts, four bars",
    "jungle_ghosts": "a snare tuplet of ghosts and main strokes",
    "drill_rolls": "a hat tuplet, bass cues",
    "trap_trills": "two hat tuplets, one a thirty-second roll",
    "house_jack": "swung kicks and hats, clap ghosts",
    "techno_polymeter": "a tom cycle over three bars",
    "grime_half": "rests of 60 rows, where the float between hits shows",
    "gqom_space": "rests of 44 rows, the shortest that float; toms and bass cues",
    "bassline": "bass cues that take the dive into its ceiling, swung hats",
}
MOTIONS = list(B.ARCHETYPES)

# A stored value is the computed one rounded to 12 decimals; the two
# computations may differ in the last bits of a double besides.
TOLERANCE = 0.5e-12 + 1e-14

_drums = {}


def drums(style):
    if style not in _drums:
        _drums[style] = B.Drums(B.read_score(style))
    return _drums[style]


def mismatches(name, rows):
    """The rows where the stored table differs from `rows`, as (row, axis, stored, computed)."""
    out = []
    for i, (got, want) in enumerate(zip(table(name), rows)):
        for axis in range(3):
            if abs(got[axis] - want[axis]) > TOLERANCE:
                out.append((i, "xyz"[axis], got[axis], want[axis]))
    return out


def test_the_styles_sound_every_lane():
    scores = {s: B.read_score(s) for s in STYLES}
    d = {s: drums(s) for s in STYLES}
    for group in B.GROUPS:
        assert any(d[s].onsets[group] for s in STYLES), group
    assert any(d[s].ghosts for s in STYLES)
    assert any(d[s].swung for s in STYLES)
    assert any(max(d[s].drift) > 0.0 for s in STYLES)
    tuplet_lanes = {sc.lanes[[n for n, _, _ in sc.lanes].index(t[0])][1] for sc in scores.values() for t in sc.tuplets}
    assert {"hat", "snare"} <= tuplet_lanes
    assert {sc.bars for sc in scores.values()} == {1, 2, 3, 4}
    # Kicks and snares at one time share a side; the dive's depth meets the bend of its ceiling.
    assert any(len({o.time for o in d[s].onsets["kick"]} & {o.time for o in d[s].onsets["snare"]}) for s in STYLES)
    assert any(max(map(abs, B.dive_depth(d[s]))) > 0.92 - 0.02 for s in STYLES)


@pytest.mark.parametrize("motion", MOTIONS)
@pytest.mark.parametrize("style", list(STYLES))
def test_every_row_follows_the_stated_rule(style, motion):
    name = f"beat_{style}_{motion}"
    period = entries()[name][1]["period_pips"]
    rows = B.ARCHETYPES[motion](drums(style))
    assert len(rows) == period
    bad = mismatches(name, rows)
    assert not bad, f"{name}: {len(bad)} values differ from the rule; first (row, axis, stored, rule): {bad[:3]}"


# --- tuplets, checked where they sound -------------------------------------------

TUPLET_STYLES = ["jungle_ghosts", "drill_rolls", "trap_trills"]


def tuplet_rows(score):
    """The rows that any tuplet note's envelope reaches."""
    rows = set()
    for _, start, span, cells in score.tuplets:
        for k, c in enumerate(cells):
            if c != ".":
                rows.update(B.reach(float(start + span * k / len(cells)), score.period))
    return sorted(rows)


def misread_tuplets(style):
    """The score with every tuplet's cells spread so the last lands on START + SPAN, a plausible misreading."""
    score = B.read_score(style)
    for lane, start, span, cells in score.tuplets:
        right = {start + span * k / len(cells) for k in range(len(cells))}
        wrong = [start + span * k / (len(cells) - 1) for k in range(len(cells))]
        notes = next(notes for name, _, notes in score.lanes if name == lane)
        on_tuplet = sorted((n for n in notes if n.time in right), key=lambda n: n.time)
        cells_sounding = [k for k, c in enumerate(cells) if c != "."]
        for note, k in zip(on_tuplet, cells_sounding):
            note.time = Fraction(wrong[k]) % score.period
        notes.sort(key=lambda n: n.time)
    return score


@pytest.mark.parametrize("style", TUPLET_STYLES)
def test_tuplet_cells_sound_evenly_over_their_span(style):
    """Every archetype's rows under a tuplet fill follow the fill at START + k SPAN / count, and a fill
    spread otherwise would show in them."""
    score = B.read_score(style)
    under = tuplet_rows(score)
    assert under
    right, wrong = drums(style), B.Drums(misread_tuplets(style))
    for motion, rule in B.ARCHETYPES.items():
        name = f"beat_{style}_{motion}"
        want = rule(right)
        stored = table(name)
        bad = [(i, stored[i], want[i]) for i in under
               if max(abs(stored[i][a] - want[i][a]) for a in range(3)) > TOLERANCE]
        assert not bad, f"{name}: rows under the tuplet differ from the rule; first (row, stored, rule): {bad[:2]}"
        other = rule(wrong)
        assert any(max(abs(stored[i][a] - other[i][a]) for a in range(3)) > 1e-6 for i in under), name
