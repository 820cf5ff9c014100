"""Collections and families from catalogue order and name prefixes, and the filter."""
import importlib
import pickle
import re
import subprocess
import sys
import textwrap

import numpy as np
import pytest

import velmora
import velmora_kit
from velmora_kit.patterns import BEAT_MOTIONS, CLUB_MOTIONS, COLLECTIONS, classify, styles

PROCEDURAL = [e["name"] for e in velmora.catalogue()[:15]]
# Registry position and size of every collection when the catalogue is complete.
RANGES = {"initial": (0, 28), "expansion": (28, 24), "atlas": (52, 256), "continuum": (308, 320),
          "club": (628, 144), "dancefloor": (772, 944)}


def test_classify_synthetic_catalogue():
    early = [f"lfo_a{k}" for k in range(27)] + ["path_x", "path_rose_4", "rhythm_five_four"]
    names = PROCEDURAL + early + [
        "orbit_harmonic_01", "poly_2_5", "polar_rose_3", "spiro_inside_3_1", "stick_study_01",
        "accent_walk_5_1", "arm_coupled_01", "ribbon_1_2_slim", "triplet_01_answer",
        "beat_four_floor_bounce", "beat_four_floor_step", "beat_four_floor_orbit", "beat_four_floor_glide",
        "beat_house_classic_bounce", "beat_four_floor_surge", "beat_four_floor_recoil",
        "beat_jersey_five_bounce", "oddity_1",
    ]
    got = classify(names)
    assert got[:8] == [("procedural", "motion")] * 8 and got[8:15] == [("procedural", "drum")] * 7
    assert got[15:15 + 28] == [("initial", "lfo")] * 27 + [("initial", "path")]
    assert got[43:45] == [("expansion", "path"), ("expansion", "rhythm")]
    assert got[45:] == [
        ("atlas", "orbit_harmonic"), ("atlas", "poly"), ("atlas", "polar"), ("atlas", "spiro"),
        ("atlas", "stick_study"), ("continuum", "accent_walk"), ("continuum", "arm_coupled"),
        ("continuum", "ribbon"), ("continuum", "triplet"),
        ("club", "beat"), ("club", "beat"), ("club", "beat"), ("club", "beat"), ("club", "beat"),
        ("dancefloor", "beat"), ("dancefloor", "beat"), ("dancefloor", "beat"), ("unknown", "unknown"),
    ]


def test_dancefloor_without_club_and_procedural_names_later():
    # A catalogue whose beat_ patterns start with a dancefloor motion has no club part.
    assert [c for c, _ in classify(PROCEDURAL + ["beat_four_floor_surge", "beat_dembow_push_bounce"])[15:]] == [
        "dancefloor", "dancefloor"]
    # Only the first fifteen entries are procedural.
    assert classify(["bounce"] * 16)[15] == ("unknown", "motion")


def test_every_builtin_is_classified_in_collection_order():
    ps = velmora_kit.list_patterns()
    assert len(ps) == len(velmora.catalogue())
    assert [p.index for p in ps] == list(range(len(ps)))
    assert all(p.collection in COLLECTIONS and p.family in velmora_kit.FAMILIES for p in ps)
    order = [COLLECTIONS.index(p.collection) for p in ps]
    assert order == sorted(order)


def test_complete_collections_take_their_registry_positions():
    ps = velmora_kit.list_patterns()
    at = 15
    checked = 0
    for c in COLLECTIONS[1:]:
        start, size = RANGES[c]
        members = [p.index for p in ps if p.collection == c]
        if at != 15 + start:
            break      # an earlier collection is missing here: positions shift
        assert members == list(range(at, at + len(members)))
        if len(members) != size:
            break
        at += size
        checked += 1
    assert checked >= 3   # initial, expansion and atlas are always there


@pytest.mark.parametrize("name, collection, family, beats", [
    ("bounce", "procedural", "motion", 1.0), ("helix", "procedural", "motion", 4.0),
    ("five_stroke_roll", "procedural", "drum", 2.0), ("lfo_breathe", "initial", "lfo", 4.0),
    ("groove_b_grid", "initial", "groove", 8.0), ("lfo_twin_swell", "expansion", "lfo", 8.0),
    ("rhythm_group_223", "expansion", "rhythm", 7.0), ("wave_pinched", "atlas", "wave", 8.0),
    ("orbit_harmonic_16", "atlas", "orbit_harmonic", 8.0), ("euclid_2_5", "atlas", "euclid", 2.5),
    ("gesture_diamond_depth", "atlas", "gesture", 8.0),
])
def test_lookup(name, collection, family, beats):
    p = velmora_kit.lookup(name)
    assert (p.collection, p.family, p.period_beats) == (collection, family, beats)
    assert velmora.catalogue()[p.index]["name"] == name


def brute(pred):
    return [e["name"] for e in velmora.catalogue() if pred(e)]


def text(e):
    return (e["name"] + " " + e["description"]).lower()


@pytest.mark.parametrize("kwargs, want", [
    (dict(words="orbit"), brute(lambda e: "orbit" in text(e))),
    (dict(words="ORBIT  Eight"), brute(lambda e: "orbit" in text(e) and "eight" in text(e))),
    (dict(words=["beat", "Four"]), brute(lambda e: "beat" in text(e) and "four" in text(e))),
    (dict(words="no-such-word"), []),
    (dict(), [e["name"] for e in velmora.catalogue()]),
    (dict(collection="atlas", family="weave"), brute(lambda e: e["name"].startswith("weave_"))),
    (dict(collection="procedural", dimensions=3), ["helix"]),
    (dict(family=["motion", "drum"]), PROCEDURAL),
    (dict(period_pips=64), brute(lambda e: e["period_pips"] == 64)),
    (dict(period_pips=[160, 224], dimensions=[1, 2]),
     brute(lambda e: e["period_pips"] in (160, 224) and e["dimensions"] < 3)),
    (dict(words="roll", collection="procedural"), ["single_stroke_roll", "double_stroke_roll",
                                                   "multiple_bounce_roll", "five_stroke_roll"]),
    (dict(family="lfo", collection="initial"), [f"lfo_{n}" for n in (
        "breathe", "surge", "soft_gate", "double_pump", "ratchet", "glide_stair", "morph", "flower")]),
])
def test_find(kwargs, want):
    assert [p.name for p in velmora_kit.find(**kwargs)] == want


@pytest.mark.parametrize("kwargs", [dict(collection="atlass"), dict(family="waves"),
                                    dict(collection=["atlas", "library"])])
def test_find_refuses_unknown_choices(kwargs):
    with pytest.raises(ValueError):
        velmora_kit.find(**kwargs)


def test_library_patterns_come_last():
    lib = velmora.PatternLibrary([velmora.SampledPattern("wiggle", "Test orbit", [(0, 0.5, 0), (0, -0.5, 0)])])
    ps = velmora_kit.list_patterns(lib)
    assert ps[-1] == velmora_kit.PatternInfo(len(velmora.catalogue()), "wiggle", "Test orbit", 2, 2,
                                             "library", "library")
    assert [p.name for p in velmora_kit.find("orbit", collection="library", library=lib)] == ["wiggle"]
    assert velmora_kit.find("wiggle") == []


def test_beat_grid_has_style_and_motion():
    ps = velmora_kit.list_patterns()
    beat = [p for p in ps if p.family == "beat"]
    assert beat and all(f"beat_{p.style}_{p.motion}" == p.name for p in beat)
    assert all(p.motion in BEAT_MOTIONS for p in beat)
    assert all(p.style is None and p.motion is None for p in ps if p.family != "beat")
    assert styles() == sorted({p.style for p in beat})
    # Styles whose names end like a motion's prefix are still split at the motion.
    p = velmora_kit.lookup("beat_dembow_push_ricochet")
    assert (p.style, p.motion, p.collection) == ("dembow_push", "ricochet", "dancefloor")
    # Every style is rendered through every motion of its collection exactly once.
    club = [p for p in beat if p.collection == "club"]
    assert {p.motion for p in club} == set(CLUB_MOTIONS)
    assert len(club) == len({(p.style, p.motion) for p in club}) == len({p.style for p in club}) * len(CLUB_MOTIONS)


def test_find_by_style_motion_and_beats():
    style = "four_floor"
    got = velmora_kit.find(style=style)
    assert [p.name for p in got] == brute(lambda e: e["name"].startswith(f"beat_{style}_")
                                          and velmora_kit.lookup(e["name"]).style == style)
    assert [p.name for p in velmora_kit.find(style=style, motion="orbit")] == [f"beat_{style}_orbit"]
    assert [p.name for p in velmora_kit.find(motion=["surge", "box"], collection="club")] == []
    both = velmora_kit.find(motion=["surge", "box"])
    assert both and {p.motion for p in both} == {"surge", "box"}
    assert len(both) == len(velmora_kit.find(motion="surge")) + len(velmora_kit.find(motion="box"))
    assert [p.name for p in velmora_kit.find(period_beats=2.5)] == brute(lambda e: e["period_pips"] == 160)
    assert [p.name for p in velmora_kit.find(period_beats=[1, np.float32(8)])] == brute(
        lambda e: e["period_pips"] in (64, 512))


DRUMS_64 = brute(lambda e: e["name"] in PROCEDURAL[8:] and e["period_pips"] == 64)


@pytest.mark.parametrize("kwargs, want", [
    (dict(dimensions=np.int64(3), collection="procedural"), ["helix"]),
    (dict(dimensions=np.uint8(3), collection="procedural"), ["helix"]),
    (dict(dimensions=np.array([3]), collection="procedural"), ["helix"]),
    (dict(period_pips=np.int32(64), family="drum"), DRUMS_64),
    (dict(period_pips=(n for n in [64]), family="drum"), DRUMS_64),
])
def test_find_takes_integers_of_any_type(kwargs, want):
    assert [p.name for p in velmora_kit.find(**kwargs)] == want


class NotALibrary:
    def sample(self, name, pip):
        return velmora.sample(name, pip)


# Every bad input of find and lookup: the call, the exception, and a pattern its message must match.
BAD_INPUTS = [
    ("find", dict(library="lib"), TypeError, r"^library must be a velmora\.PatternLibrary or None, not str$"),
    ("find", dict(library=NotALibrary()), TypeError, r"^library must be .* not NotALibrary$"),
    ("find", dict(library=velmora.SampledPattern("w", "W", [(0, 0, 0)])), TypeError, r"^library must .* SampledPattern$"),
    ("lookup", dict(name="bounce", library=[]), TypeError, r"^library must .* not list$"),
    ("lookup", dict(name=3), TypeError, r"^name must be a str, not int$"),
    ("lookup", dict(name=None), TypeError, r"^name must be a str, not NoneType$"),
    ("lookup", dict(name=b"bounce"), TypeError, r"^name must be a str, not bytes$"),
    ("lookup", dict(name="circel"), KeyError, r"^unknown pattern 'circel'; did you mean circle\?$"),
    ("lookup", dict(name="beat_four_floor_bounc"), KeyError,
     r"^unknown pattern 'beat_four_floor_bounc'; did you mean beat_four_floor_bounce, "),
    ("lookup", dict(name="zzzzzzzz"), KeyError, r"^unknown pattern 'zzzzzzzz'$"),
    ("lookup", dict(name="x" * 500), KeyError, r"^unknown pattern 'x{80}'$"),
    ("find", dict(dimensions=0), ValueError, r"^dimensions must be 1 to 3, not 0$"),
    ("find", dict(dimensions=[2, 4]), ValueError, r"^dimensions must be 1 to 3, not 4$"),
    ("find", dict(dimensions=np.int8(-1)), ValueError, r"^dimensions must be 1 to 3, not -1$"),
    ("find", dict(dimensions=2.0), TypeError, r"^dimensions must be an integer or integers, not float$"),
    ("find", dict(dimensions=True), TypeError, r"^dimensions must be an integer or integers, not bool$"),
    ("find", dict(dimensions=np.bool_(True)), TypeError, r"^dimensions must be an integer or integers, not bool_?$"),
    ("find", dict(dimensions="2"), TypeError, r"^dimensions must be an integer or integers, not str$"),
    ("find", dict(dimensions=[1, None]), TypeError, r"^dimensions must be an integer or integers, not NoneType$"),
    ("find", dict(period_pips=0), ValueError, r"^period_pips must be a positive integer, not 0$"),
    ("find", dict(period_pips=-64), ValueError, r"^period_pips must be a positive integer, not -64$"),
    ("find", dict(period_pips=64.0), TypeError, r"^period_pips must be an integer or integers, not float$"),
    ("find", dict(period_pips=np.float64(64)), TypeError, r"^period_pips must be an integer or integers, not float64$"),
    ("find", dict(period_beats=0), ValueError, r"^period_beats must be finite and positive, not 0\.0$"),
    ("find", dict(period_beats=float("nan")), ValueError, r"^period_beats must be finite and positive, not nan$"),
    ("find", dict(period_beats="2"), TypeError, r"^period_beats must be a number or numbers, not str$"),
    ("find", dict(period_beats=True), TypeError, r"^period_beats must be a number or numbers, not bool$"),
    ("find", dict(style="four_flor"), ValueError, r"^unknown style four_flor; did you mean four_floor\?$"),
    ("find", dict(motion="bounc"), ValueError, r"^unknown motion bounc; did you mean bounce\?; known: bounce, step, "),
    ("find", dict(collection="atlass"), ValueError, r"^unknown collection atlass; did you mean atlas\?; known: "),
    ("find", dict(family=["lfo", 7]), TypeError, r"^family must be a str or an iterable of str, not int$"),
    ("find", dict(style=3), TypeError, r"^style must be a str or an iterable of str, not int$"),
    ("find", dict(words=3), TypeError, r"^words must be a str or an iterable of str, not int$"),
    ("find", dict(words=["orbit", None]), TypeError, r"^words must be a str or an iterable of str, not NoneType$"),
]


@pytest.mark.parametrize("call, kwargs, exc, message", BAD_INPUTS,
                         ids=[f"{c}-{'-'.join(k)}-{i}" for i, (c, k, _, _) in enumerate(BAD_INPUTS)])
def test_bad_inputs_are_refused_clearly(call, kwargs, exc, message):
    fn = getattr(velmora_kit, call)
    with pytest.raises(exc) as caught:
        fn(**kwargs)
    assert type(caught.value) is exc or (exc is KeyError and isinstance(caught.value, KeyError))
    assert re.search(message, str(caught.value)), str(caught.value)


def fresh_python(code):
    """Runs `code` in a new interpreter (nothing of the kit imported yet) and returns its stdout."""
    run = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, f"the fresh interpreter failed:\n{run.stderr[-3000:]}"
    return run.stdout


def test_patterns_is_the_module_and_names_load_on_first_use():
    out = fresh_python("""
        import sys, types
        before = set(sys.modules)
        import velmora_kit
        loaded = sorted(set(sys.modules) - before)
        print(loaded)
        P = velmora_kit.patterns
        assert isinstance(P, types.ModuleType), f"velmora_kit.patterns is {P!r}, not the module"
        import velmora_kit.patterns as Q
        assert Q is P and P.styles()[0] == "acid_percussion" and P.BEAT_MOTIONS[:2] == ("bounce", "step")
        assert issubclass(P.UnknownPatternError, KeyError)
        assert velmora_kit.list_patterns is P.list_patterns
    """)
    loaded = eval(out.splitlines()[0])
    # the package alone: no submodule, nothing of typing, dataclasses, inspect, difflib or numpy
    assert loaded == ["velmora_kit", "velmora_kit._version"], f"import velmora_kit loaded {loaded}"


def test_every_public_name_resolves_from_its_module():
    out = fresh_python("""
        import velmora_kit
        names = list(velmora_kit.__all__)
        listed = dir(velmora_kit)
        modules = ["bake", "batch", "gallery", "midiclock", "osc", "patterns", "player", "sampling", "tempo", "timing"]
        missing = [n for n in names + modules if n not in listed]
        assert not missing, f"dir(velmora_kit) lacks {missing}"
        import importlib
        for m in ("bake", "midiclock", "osc"):      # named in the package's docstring, loaded when asked for
            assert getattr(velmora_kit, m) is importlib.import_module("velmora_kit." + m), m
        ns = {}
        exec("from velmora_kit import *", ns)
        assert sorted(n for n in ns if n != "__builtins__") == sorted(names), sorted(ns)
        for n in names:
            assert ns[n] is getattr(velmora_kit, n), n
        print(names)
    """)
    names = eval(out.splitlines()[-1])
    homes = {"COLLECTIONS": "patterns", "FAMILIES": "patterns", "PatternInfo": "patterns", "find": "patterns",
             "list_patterns": "patterns", "lookup": "patterns", "Change": "player", "Player": "player",
             "sample_at": "sampling", "Meter": "tempo", "TempoMap": "tempo", "TempoPoint": "tempo",
             "pips_for_frame": "timing", "pips_from_seconds": "timing", "round_half_away": "timing",
             "seconds_from_pips": "timing", "__version__": "_version"}
    assert sorted(names) == sorted(homes), f"__all__ is {sorted(names)}, expected {sorted(homes)}"
    for name, home in homes.items():
        module = importlib.import_module("velmora_kit." + home)
        assert getattr(velmora_kit, name) is getattr(module, name), f"velmora_kit.{name} is not velmora_kit.{home}.{name}"
    with pytest.raises(AttributeError, match="^module 'velmora_kit' has no attribute 'patern'$"):
        velmora_kit.patern  # noqa: B018


def test_pattern_info_is_an_immutable_value():
    helix = velmora_kit.lookup("helix")
    assert repr(helix) == ("PatternInfo(index=6, name='helix', description='Four-beat double-turn helix', "
                           "period_pips=256, dimensions=3, collection='procedural', family='motion', style=None, "
                           "motion=None)")
    again = velmora_kit.PatternInfo(6, "helix", "Four-beat double-turn helix", 256, 3, "procedural", "motion")
    assert again == helix and hash(again) == hash(helix) and again != velmora_kit.lookup("circle")
    assert pickle.loads(pickle.dumps(helix)) == helix and helix.period_beats == 4.0
    for change in (lambda: setattr(helix, "name", "x"), lambda: delattr(helix, "family"),
                   lambda: setattr(helix, "other", 1)):
        with pytest.raises(AttributeError):
            change()
    assert helix.name == "helix" and not hasattr(helix, "__dict__")


LIB_OWN = velmora.PatternLibrary([velmora.SampledPattern("own_wiggle", "", [(0.5, 0.0, 0.0), (0.0, 0.5, 0.0)])])
RUDIMENT = "^Unknown dance rudiment: "


@pytest.mark.parametrize("call, message", [
    (lambda: velmora_kit.sample_at("helx", 1.5), RUDIMENT + "helx; did you mean helix\\?$"),
    (lambda: velmora_kit.sample_at("circel", [1.5, 2.0], smooth=True), RUDIMENT + "circel; did you mean circle\\?$"),
    (lambda: velmora_kit.batch.sample("lfo_breath", [0, 1]),
     RUDIMENT + "lfo_breath; did you mean lfo_breathe, lfo_ratchet, env_four_breaths\\?$"),
    (lambda: velmora_kit.batch.sample_period("bounc"), RUDIMENT + "bounc; did you mean bounce\\?$"),
    (lambda: velmora_kit.batch.period_of("swey"), RUDIMENT + "swey; did you mean sway\\?$"),
    (lambda: velmora_kit.Player(120).play("helx"), RUDIMENT + "helx; did you mean helix\\?$"),
    (lambda: velmora_kit.Player(120).play("own_wigle", library=LIB_OWN), RUDIMENT + "own_wigle; did you mean own_wiggle\\?$"),
    (lambda: velmora_kit.sample_at("own_wigle", 0.5, library=LIB_OWN), RUDIMENT + "own_wigle; did you mean own_wiggle\\?$"),
    (lambda: velmora_kit.sample_at("own_wigle", 0.5), RUDIMENT + "own_wigle$"),   # without the library: nothing close
    (lambda: velmora_kit.batch.sample(b"helx", [0]), RUDIMENT + "helx; did you mean helix\\?$"),
    (lambda: velmora_kit.Player(120).play("zzqqxx"), RUDIMENT + "zzqqxx$"),
    (lambda: velmora_kit.lookup("helx"), "^unknown pattern 'helx'; did you mean helix\\?$"),
])
def test_unknown_names_get_the_closest_names(call, message):
    with pytest.raises(ValueError if "Unknown" in message else KeyError) as caught:
        call()
    assert re.match(message, str(caught.value)), f"message {str(caught.value)!r}, expected to match {message!r}"
