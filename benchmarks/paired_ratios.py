"""Paired ratios of bench_sample cases on a shared, noisy machine.

Runs the benchmark program several times; each run measures every chosen case
(3 interleaved repetitions, their median) close together in time, and each
ratio is formed within one run. Prints, per case and per ratio, the median
over the runs and the range.

    python3 benchmarks/paired_ratios.py build/bench/benchmarks/bench_sample 11
"""
import collections
import json
import statistics
import subprocess
import sys

CASES = [
    "BM_sample_by_name", "BM_baseline_unordered_map_row_read", "BM_registry_hash_lookup",
    "BM_baseline_unordered_map", "BM_registry_tree_search",
    "BM_registry_tree_search_sampler_call", "BM_registry_sorted_search",
]
RATIOS = [
    ("BM_sample_by_name", "BM_baseline_unordered_map_row_read"),
    ("BM_registry_hash_lookup", "BM_baseline_unordered_map_row_read"),
    ("BM_sample_by_name", "BM_baseline_unordered_map"),
    ("BM_registry_tree_search", "BM_baseline_unordered_map"),
    ("BM_registry_tree_search_sampler_call", "BM_baseline_unordered_map"),
    ("BM_registry_sorted_search", "BM_baseline_unordered_map"),
]


def main() -> None:
    program, runs = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 11
    times = collections.defaultdict(list)
    ratios = collections.defaultdict(list)
    for _ in range(runs):
        out = subprocess.run(
            [program, "--benchmark_filter=^(" + "|".join(CASES) + ")$", "--benchmark_repetitions=3",
             "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.2", "--benchmark_format=json"],
            capture_output=True, text=True, check=True).stdout
        run = collections.defaultdict(list)
        for b in json.loads(out)["benchmarks"]:
            if b.get("run_type") == "iteration":
                run[b["run_name"]].append(b["real_time"])
        for name, values in run.items():
            times[name].append(statistics.median(values))
        for a, b in RATIOS:
            if run[a] and run[b]:
                ratios[(a, b)].append(statistics.median(run[a]) / statistics.median(run[b]))
    for name in CASES:
        v = sorted(times[name])
        if v:
            print(f"{name:36s} {statistics.median(v):7.1f} ns  ({v[0]:.1f} to {v[-1]:.1f})")
    for (a, b), v in ratios.items():
        v = sorted(v)
        print(f"{a} / {b}: {statistics.median(v):.2f}  ({v[0]:.2f} to {v[-1]:.2f}, {len(v)} runs)")


if __name__ == "__main__":
    main()
