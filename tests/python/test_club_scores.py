"""The drum score files, read by a small parser of their own: what the style labels and notes fix."""
import os
from fractions import Fraction

import pytest

import velmora

SCORES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "generate", "beat", "scores")

CLUB_STYLES = """four_floor house_classic house_shuffle house_jack techno_drive techno_toms techno_broken
techno_polymeter ukg_two_step ukg_skip ukg_four_four speed_garage bassline grime_sparse grime_syncopated
grime_half drill_tresillo drill_displaced drill_rolls amen_four_bar amen_no_ghosts jungle_chops jungle_ghosts
jungle_switch dnb_two_step dnb_rolling dnb_half dubstep_half dubstep_skip trap_trills electro trance
rave_breaks dembow disco amapiano""".split()
FURTHER_STYLES = """jersey_five jersey_call footwork_triplet footwork_sparse funky_toms funky_syncopated
broken_push broken_shuffle afro_bell afro_cross gqom_space gqom_exchange baile_toms baile_response
reggae_one_drop reggae_steppers reggae_rockers son_clave_32 son_clave_23 psy_rolling psy_offbeat
hard_reverse italo_machine electro_robot acid_percussion techno_rumble ukg_rim_shuffle dnb_push
jungle_switchback amapiano_answer dancehall_space dembow_push""".split()
STYLES = CLUB_STYLES + FURTHER_STYLES

BAR = 256
BEAT = 64
GHOST = 4  # snare-group notes of this level or below are the quiet (ghost) strokes


def _time(token):
    whole, _, frac = token.partition("+")
    if "/" in whole:
        return Fraction(whole)
    return Fraction(int(whole)) + (Fraction(frac) if frac else 0)


def _level(cell):
    return 10 if cell == "X" else int(cell)


def read_score(style):
    """{lane: (group, [(time, level), ...] in time order)} and the bar count."""
    bars, lanes, swing, odd = None, {}, {}, {}
    with open(os.path.join(SCORES, style + ".txt"), encoding="ascii") as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            word, *rest = line.split()
            if word == "bars":
                bars = int(rest[0])
            elif word == "lane":
                lanes[rest[0]] = (rest[1], [], [0])
            elif word == "swing":
                swing[rest[0]] = _time(rest[1])
            elif word == "at":
                lanes[rest[0]][1].append((_time(rest[1]), _level(rest[2])))
            elif word == "tuplet":
                start, span, cells = _time(rest[1]), _time(rest[2]), "".join(rest[3:])
                for k, c in enumerate(cells):
                    if c != ".":
                        lanes[rest[0]][1].append((start + span * k / len(cells), _level(c)))
            else:
                notes, done = lanes[word][1], lanes[word][2]
                for cells in line[len(word):].replace(" ", "").strip("|").split("|"):
                    for k, c in enumerate(cells):
                        if c != ".":
                            notes.append((done[0] * BAR + Fraction(BAR * k, len(cells)), _level(c)))
                            odd.setdefault(word, set()).add(len(notes) - 1) if k % 2 else None
                    done[0] += 1
    result = {}
    for name, (group, notes, _) in lanes.items():
        shift = swing.get(name, 0)
        notes = [(t + shift if k in odd.get(name, ()) else t, v) for k, (t, v) in enumerate(notes)]
        result[name] = (group, sorted(notes))
    return bars, result


def group_notes(lanes, group):
    return sorted(n for g, notes in lanes.values() if g == group for n in notes)


def group_times(lanes, group):
    return [t for t, _ in group_notes(lanes, group)]


@pytest.fixture(scope="module")
def scores():
    return {s: read_score(s) for s in STYLES}


def test_one_score_per_style_and_no_other():
    files = sorted(f for f in os.listdir(SCORES) if f.endswith(".txt"))
    assert files == sorted(s + ".txt" for s in STYLES)
    assert os.path.exists(os.path.join(SCORES, "README.md"))


@pytest.mark.parametrize("style", STYLES)
def test_scores_are_well_formed(scores, style):
    bars, lanes = scores[style]
    assert 1 <= bars <= 4 and lanes
    for group, notes in lanes.values():
        assert group in {"kick", "snare", "hat", "tom", "bass", "crash"}
        times = [t for t, _ in notes]
        assert notes and len(set(times)) == len(times)
        assert all(0 <= t < bars * BAR for t in times)
        assert all(1 <= v <= 10 for _, v in notes)


PERIODS = {"four_floor": 256, "techno_polymeter": 768, "amen_four_bar": 1024, "amen_no_ghosts": 1024,
           "jungle_switch": 1024}


@pytest.mark.parametrize("style", CLUB_STYLES)
def test_bars_give_the_period_of_the_tables(scores, style):
    period = PERIODS.get(style, 512)
    assert scores[style][0] * BAR == period
    entries = {e["name"]: e for e in velmora.catalogue()}
    for motion in ("bounce", "step", "orbit", "glide"):
        assert entries[f"beat_{style}_{motion}"]["period_pips"] == period


@pytest.mark.parametrize("style", FURTHER_STYLES)
def test_further_styles_loop_over_two_bars(scores, style):
    assert scores[style][0] == 2


def test_four_floor_is_equal_quarter_kicks_only(scores):
    bars, lanes = scores["four_floor"]
    assert bars == 1 and [g for g, _ in lanes.values()] == ["kick"]
    notes = group_notes(lanes, "kick")
    assert [t for t, _ in notes] == [0, 64, 128, 192]
    assert len({v for _, v in notes}) == 1


def test_house_classic_kick_clap_offbeat_hat(scores):
    _, lanes = scores["house_classic"]
    assert sorted(g for g, _ in lanes.values()) == ["hat", "kick", "snare"]
    assert group_times(lanes, "kick") == list(range(0, 512, 64))
    assert group_times(lanes, "snare") == list(range(64, 512, 128))
    assert group_times(lanes, "hat") == list(range(32, 512, 64))


def _per_bar(times, bars):
    return [[t - b * BAR for t in times if b * BAR <= t < (b + 1) * BAR] for b in range(bars)]


def test_ukg_two_step(scores):
    bars, lanes = scores["ukg_two_step"]
    snares = [t for t, v in group_notes(lanes, "snare") if v > GHOST]
    assert _per_bar(snares, bars) == [[64, 192]] * bars  # backbeats on 2 and 4
    for kicks in _per_bar(group_times(lanes, "kick"), bars):
        assert kicks[1] == 2 * BEAT + BEAT // 2  # the second kick on the & of 3
    assert any(t % 16 for t in group_times(lanes, "hat"))  # hats off the sixteenth grid


def test_drill_displaced_snare_moves(scores):
    bars, lanes = scores["drill_displaced"]
    assert _per_bar(group_times(lanes, "snare"), bars) == [[2 * BEAT], [3 * BEAT]]


def test_drill_tresillo_groups_hats_three_three_two_on_a_straight_grid(scores):
    _, lanes = scores["drill_tresillo"]
    hats = group_times(lanes, "hat")
    assert all(t.denominator == 1 and t % 16 == 0 for t in hats)
    assert hats == [h + s * 16 for h in range(0, 512, 128) for s in (0, 3, 6)]


def test_drill_rolls_hat_fill_is_a_true_tuplet(scores):
    _, lanes = scores["drill_rolls"]
    assert any(t.denominator == 3 for t in group_times(lanes, "hat"))


def test_techno_polymeter_three_sixteenth_cycle(scores):
    bars, lanes = scores["techno_polymeter"]
    assert bars == 3
    cycle = [notes for g, notes in lanes.values() if g == "tom"]
    assert len(cycle) == 1
    times = [t for t, _ in cycle[0]]
    assert times == list(range(0, 768, 48))
    # The cycle meets the bar only after three bars: no shorter loop holds both.
    assert all(any((t + shift) % 768 not in times for t in times) for shift in (256, 512))
    assert group_times(lanes, "kick") == list(range(0, 768, 64))


def test_jungle_switch_final_half_has_fewer_main_snares(scores):
    _, lanes = scores["jungle_switch"]
    main = [t for t, v in group_notes(lanes, "snare") if v > GHOST]
    first = [t for t in main if t < 512]
    final = [t for t in main if t >= 512]
    assert 0 < len(final) < len(first)


@pytest.mark.parametrize("style,bar_one,bar_two", [
    ("son_clave_32", [0, 96, 192], [64, 128]),
    ("son_clave_23", [64, 128], [0, 96, 192]),
])
def test_son_clave(scores, style, bar_one, bar_two):
    bars, lanes = scores[style]
    claves = [notes for name, (g, notes) in lanes.items() if name == "clave"]
    assert _per_bar([t for t, _ in claves[0]], bars) == [bar_one, bar_two]


def test_reggae_rockers_kicks_on_one_and_three(scores):
    bars, lanes = scores["reggae_rockers"]
    assert _per_bar(group_times(lanes, "kick"), bars) == [[0, 128]] * bars


def test_amen_no_ghosts_is_amen_without_its_quiet_snares(scores):
    bars, full = scores["amen_four_bar"]
    bars_ng, plain = scores["amen_no_ghosts"]
    assert bars == bars_ng == 4
    ghosts = [n for n in group_notes(full, "snare") if n[1] <= GHOST]
    assert ghosts
    expected = {}
    for name, (group, notes) in full.items():
        expected[name] = (group, [n for n in notes if group != "snare" or n[1] > GHOST])
    assert plain == expected


def test_dembow_quarter_kicks_and_offbeat_snare_answers(scores):
    _, lanes = scores["dembow"]
    assert group_times(lanes, "kick") == list(range(0, 512, 64))
    snares = group_times(lanes, "snare")
    assert snares and all(t % 64 for t in snares)


def test_trance_offbeat_bass(scores):
    _, lanes = scores["trance"]
    assert group_times(lanes, "bass") == list(range(32, 512, 64))


# Styles whose bounce and step keep to the x-y plane: they have no bass or crash lane.
FLAT = set("""four_floor house_classic house_shuffle house_jack techno_drive techno_toms techno_broken
techno_polymeter ukg_two_step ukg_skip ukg_four_four grime_sparse grime_syncopated jungle_chops jungle_ghosts
jungle_switch dnb_two_step dnb_rolling electro rave_breaks dembow disco jersey_five baile_toms""".split())


@pytest.mark.parametrize("style", STYLES)
def test_bass_and_crash_lanes_are_the_depth_cues(scores, style):
    _, lanes = scores[style]
    cues = group_notes(lanes, "bass") + group_notes(lanes, "crash")
    assert (style in FLAT) == (not cues)
    if style in ("speed_garage", "trance", "amapiano"):
        assert group_notes(lanes, "bass")


@pytest.mark.parametrize("style", [s for s in CLUB_STYLES if s not in FLAT])
def test_club_bounce_and_step_lean_into_depth_on_every_cue(scores, style):
    _, lanes = scores[style]
    cues = [t for t in group_times(lanes, "bass") + group_times(lanes, "crash") if t.denominator == 1]
    assert cues
    for motion in ("bounce", "step"):
        name = f"beat_{style}_{motion}"
        assert all(velmora.sample(name, int(t)).z > 0.0 for t in cues), name
        n = scores[style][0] * BAR
        times = group_times(lanes, "bass") + group_times(lanes, "crash")
        quiet = [p for p in range(n) if all(not -6.4 < (p - t + n / 2) % n - n / 2 < 29.44 for t in times)]
        assert quiet
        assert all(velmora.sample(name, p).z == 0.0 for p in quiet), name


@pytest.mark.parametrize("style,group,bar_times", [
    ("afro_cross", "tom", [0, Fraction(256, 3), Fraction(512, 3)]),   # three over four
    ("reggae_one_drop", "kick", [128]),                                # the drop: beat 3 only
    ("reggae_one_drop", "snare", [128]),
    ("reggae_steppers", "kick", [0, 64, 128, 192]),
    ("jersey_five", "kick", [0, 64, 128, 176, 224]),                   # five kicks a bar
    ("grime_half", "snare", [128]),                                    # half time
    ("dubstep_half", "snare", [128]),
])
def test_labelled_figures(scores, style, group, bar_times):
    bars, lanes = scores[style]
    assert _per_bar(group_times(lanes, group), bars) == [bar_times] * bars
