"""Python-side sampling speed: module functions, tabulated names, libraries, catalogue.

Run after `pip install .`:  python benchmarks/bench_sample.py
"""
import timeit

import velmora


def per_call(stmt, number, repeat=7, **names):
    runs = timeit.repeat(stmt, number=number, repeat=repeat, globals={"velmora": velmora, **names})
    return sorted(runs)[len(runs) // 2] / number


def main():
    cat = velmora.catalogue()
    tabulated = [e["name"] for e in cat[15:]]
    lib = velmora.PatternLibrary([velmora.SampledPattern(f"own_{k}", "", [(0.1, 0.2, 0.3)] * 64)
                                  for k in range(1024)])
    cases = [
        ("velmora.bounce(100)", 200_000, {}),
        ("velmora.sample('bounce', 100)", 200_000, {}),
        ("velmora.sample('lfo_breathe', 100)", 200_000, {}),
        ("velmora.sample(names[100], 100)", 200_000, {"names": tabulated}),
        ("velmora.sample('lfo_breathe', 100).as_tuple()", 200_000, {}),
        ("lib.sample('own_1023', 100)  # last of 1024 own patterns", 100_000, {"lib": lib}),
        ("lib.sample('bounce', 100)  # falls through to the built-ins", 100_000, {"lib": lib}),
        ("velmora.catalogue()", 200, {}),
    ]
    print(f"{len(cat)} built-in patterns")
    for stmt, number, names in cases:
        print(f"{stmt:60s} {per_call(stmt.split('  #')[0], number, **names) * 1e9:10.0f} ns")


if __name__ == "__main__":
    main()
