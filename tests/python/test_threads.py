"""Sixteen Python threads race the first catalogue(), the first PatternLibrary
and sampling of every built-in name; each must see what one thread sees alone.

The race runs in a fresh interpreter, so that the catalogue really is built by
one of the racing calls.
"""
import subprocess
import sys
import textwrap

RACE = textwrap.dedent("""
    import sys, threading
    import velmora

    PIPS = (0, 1, 63, 64, -1, -65, 2**31 - 1, -2**31, 100003)
    THREADS = 16
    sys.setswitchinterval(1e-6)   # hand the interpreter lock over as often as possible

    def bits(offset):
        # Exact, and tells 0.0 from -0.0.
        return tuple(v.hex() for v in offset.as_tuple())

    def work(order):
        def names_of(cat):
            return [e["name"] for e in cat]
        if order == 0:
            cat = velmora.catalogue()
        pattern = velmora.SampledPattern("thread_wiggle", "Test", [(0, 0.5, 0), (0, -0.5, 0)])
        lib = velmora.PatternLibrary([pattern])
        if order != 0:
            cat = velmora.catalogue()
        names = names_of(cat)
        return (cat, lib.catalogue(),
                [bits(velmora.sample(n, p)) for n in names for p in PIPS],
                [bits(lib.sample(n, p)) for n in names + ["thread_wiggle"] for p in PIPS])

    results = [None] * THREADS
    errors = []
    start = threading.Barrier(THREADS)

    def thread(t):
        try:
            start.wait()
            results[t] = work(t % 3)
        except BaseException as e:   # reported below, the thread must not swallow it
            errors.append(repr(e))

    threads = [threading.Thread(target=thread, args=(t,)) for t in range(THREADS)]
    for th in threads:
        th.start()
    for th in threads:
        th.join()
    assert not errors, errors

    alone = work(0)
    assert len(alone[1]) == len(alone[0]) + 1 and alone[1][-1]["name"] == "thread_wiggle"
    assert len(alone[2]) == len(alone[0]) * len(PIPS)
    for t, got in enumerate(results):
        for part in range(4):
            assert got[part] == alone[part], (t, part)
    print("done", len(alone[0]))
""")


def test_sixteen_threads_race_the_first_uses():
    r = subprocess.run([sys.executable, "-c", RACE], capture_output=True, text=True, timeout=600)
    assert r.returncode == 0, r.stderr[-3000:]
    assert r.stdout.split()[0] == "done", r.stdout
