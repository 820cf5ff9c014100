"""Misuse of the four classes from plain Python raises TypeError or ImportError.

Each case runs in its own interpreter: a crash, an abort or a hang there is a
failing test here, not a lost test run.
"""
import subprocess
import sys
import textwrap

import pytest

CLASSES = ["Offset3", "SampledPattern", "PatternLibrary", "SampledRecording"]

# One constructed instance of each class, and a call of every member that
# reads the instance's native value.
PRELUDE = textwrap.dedent("""
    import copy, pickle
    import velmora

    ARGS = {
        "SampledPattern": ("wiggle", "Test", [(0, 0.5, 0), (0, -0.5, 0)]),
        "PatternLibrary": (),
        "SampledRecording": ("take", ["pan", "tilt"], [[0.0, 0.1], [0.2, 0.3]], 120),
    }

    # A sound instance of the named class, or of its subclass cls.
    def make(name, cls=None):
        if name == "Offset3":
            return velmora.sample("helix", 5)
        return (cls or getattr(velmora, name))(*ARGS[name])

    MEMBERS = {
        "Offset3": [lambda o: o.x, lambda o: o.y, lambda o: o.z, lambda o: o.as_tuple()],
        "SampledPattern": [lambda o: o.name, lambda o: o.description, lambda o: o.period_pips,
                           lambda o: o.sample(1), lambda o: velmora.PatternLibrary([o])],
        "PatternLibrary": [lambda o: o.sample("bounce", 1), lambda o: o.catalogue()],
        "SampledRecording": [lambda o: o.name, lambda o: o.dimensions, lambda o: o.sample_count,
                             lambda o: o.bpm, lambda o: o.beat_zero_seconds, lambda o: o.start_pip,
                             lambda o: o.sample(1)],
    }

    # What each member gives on a sound instance, to show a refused misuse
    # leaves the object as it was.
    def readings(name, obj):
        out = []
        for f in MEMBERS[name]:
            r = f(obj)
            if name == "SampledPattern" and isinstance(r, velmora.PatternLibrary):
                r = r.sample("wiggle", 1)
            out.append(r.as_tuple() if isinstance(r, velmora.Offset3) else r)
        return out

    def refused(f, *args):
        try:
            f(*args)
        except TypeError:
            return
        raise AssertionError("no TypeError from %r" % (f,))
""")


def run_isolated(body, timeout=60, prelude=PRELUDE):
    code = prelude + textwrap.dedent(body) + "\nprint('done')\n"
    try:
        r = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                           timeout=timeout)
    except subprocess.TimeoutExpired:
        pytest.fail("the interpreter hung")
    assert r.returncode == 0, "exit status %d\n%s" % (r.returncode, r.stderr[-3000:])
    assert r.stdout.split()[-1:] == ["done"], r.stdout + r.stderr


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize("how", [
    "pickle.dumps(obj, 0)", "pickle.dumps(obj, 1)", "pickle.dumps(obj, 2)",
    "pickle.dumps(obj, pickle.HIGHEST_PROTOCOL)", "obj.__reduce__()", "obj.__reduce_ex__(0)",
    "obj.__reduce_ex__(1)", "copy.copy(obj)", "copy.deepcopy(obj)",
])
def test_pickling_and_copying_raise_type_error(cls, how):
    run_isolated(f"""
        obj = make({cls!r})
        before = readings({cls!r}, obj)
        refused(lambda: {how})
        assert readings({cls!r}, obj) == before
    """)


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize("how", ["base()", "base(obj)", "base.__new__(base)"])
def test_calling_the_common_base_type_raises_type_error(cls, how):
    run_isolated(f"""
        obj = make({cls!r})
        base = velmora.{cls}.__mro__[1]
        assert base is not object
        refused(lambda: {how})
        assert readings({cls!r}, make({cls!r})) == readings({cls!r}, obj)
    """)


PAIRS = [(a, b) for a in CLASSES for b in CLASSES if a != b]


@pytest.mark.parametrize("cls,other", PAIRS)
@pytest.mark.parametrize("how", [
    "obj.__class__ = target",
    "object.__dict__['__class__'].__set__(obj, target)",
    "setattr(obj, '__class__', target)",
])
def test_class_assignment_between_classes_is_refused(cls, other, how):
    run_isolated(f"""
        obj = make({cls!r})
        before = readings({cls!r}, obj)
        target = velmora.{other}
        def assign():
            {how}
        refused(assign)
        assert type(obj) is velmora.{cls}
        assert readings({cls!r}, obj) == before
    """)


@pytest.mark.parametrize("cls,other", PAIRS)
def test_class_assignment_between_slotless_subclasses_is_refused(cls, other):
    # Subclasses that add nothing to the layout are the closest CPython allows;
    # Offset3 has no constructor, so its own instance stands in.
    run_isolated(f"""
        class Mine(velmora.{cls}):
            __slots__ = ()
        class Theirs(velmora.{other}):
            __slots__ = ()
        obj = make({cls!r}, None if {cls!r} == "Offset3" else Mine)
        before = readings({cls!r}, obj)
        def assign():
            object.__dict__['__class__'].__set__(obj, Theirs)
        refused(assign)
        assert readings({cls!r}, obj) == before
    """)


@pytest.mark.parametrize("cls,other", PAIRS)
def test_inheriting_from_two_classes_is_refused(cls, other):
    run_isolated(f"""
        refused(lambda: type("Both", (velmora.{cls}, velmora.{other}), {{}}))
    """)


@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize("new", ["velmora.{c}.__new__(velmora.{c})",
                                 "velmora.{c}.__mro__[1].__new__(velmora.{c})"])
def test_members_of_an_unconstructed_instance_raise_type_error(cls, new):
    run_isolated(f"""
        obj = {new.format(c=cls)}
        assert type(obj) is velmora.{cls}
        for member in MEMBERS[{cls!r}]:
            refused(member, obj)
            refused(member, obj)   # refused again: nothing was allocated meanwhile
        del obj
    """)


@pytest.mark.parametrize("cls,args", [
    ("SampledPattern", "('wiggle', 'Test', [(0, 0.5, 0), (0, -0.5, 0)])"),
    ("PatternLibrary", "()"),
    ("SampledRecording", "('take', ['pan', 'tilt'], [[0.0, 0.1], [0.2, 0.3]], 120)"),
])
def test_new_then_init_still_constructs(cls, args):
    run_isolated(f"""
        obj = velmora.{cls}.__new__(velmora.{cls})
        velmora.{cls}.__init__(obj, *{args})
        assert readings({cls!r}, obj) == readings({cls!r}, make({cls!r}))
        obj.__init__(*{args})       # a second __init__ changes nothing
        assert readings({cls!r}, obj) == readings({cls!r}, make({cls!r}))
    """)


@pytest.mark.parametrize("first", ["sub", "main"])
def test_import_in_a_sub_interpreter_imports_or_raises_import_error(first):
    # Either order: the sub-interpreter imports before or after the main one.
    run_isolated(f"""
        try:
            import _xxsubinterpreters as interpreters
        except ImportError:
            import _interpreters as interpreters
        if {first!r} == "main":
            import velmora
        sub = interpreters.create()
        interpreters.run_string(sub, "\\n".join([
            "try:",
            "    import velmora",
            "except ImportError:",
            "    pass",
            "else:",
            "    assert velmora.sample('bounce', 32).as_tuple() == (1.0, 0.0, 0.0)",
        ]))
        interpreters.destroy(sub)
        import velmora
        assert velmora.sample("bounce", 32).as_tuple() == (1.0, 0.0, 0.0)
    """, timeout=30, prelude="")
