// Construction times at the limits: the largest pattern, a library of 1024
// patterns totalling 1,048,576 samples, and a recording of 8,388,608 values.
// Each case builds its input outside the timed region, then times only the
// constructor (the input and the result are destroyed after the clock
// stops); the median of several repetitions is printed. Last, the resident
// set size over 100,000 construct/destroy cycles of each class, accepted and
// refused, which stays flat unless something leaks.
#include <velmora/catalogue.hpp>
#include <velmora/patterns.hpp>
#include <velmora/rudiments.hpp>

#include "patterns/sampled_recording.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Odd, so that after sorting the element at index 9 / 2 = 4 is the true median, with four runs on
// either side.
constexpr int kRepetitions = 9;

// Keeps the optimiser from discarding a result.
volatile double g_sink = 0.0;

// Each repetition runs prepare, run and probe in that order, with the clock around run alone. The
// result is a local of the loop body, so it outlives the second clock reading and its destructor
// is not timed.
template <typename Prepare, typename Run, typename Probe>
void bench(const char* what, Prepare prepare, Run run, Probe probe) {
    std::vector<double> ms;
    for (int rep = 0; rep < kRepetitions; ++rep) {
        // Made afresh for every repetition, because several cases move out of it in run and would
        // otherwise construct from an emptied vector the second time.
        auto input = prepare();
        const auto t0 = Clock::now();
        const auto result = run(input);
        const auto t1 = Clock::now();
        // Reading one value of the result into the volatile sink makes the construction
        // observable; it happens after t1, so the probe costs nothing in the figures.
        g_sink = g_sink + probe(result);
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-62s median %9.3f ms  (min %9.3f, max %9.3f, %d runs)\n", what, ms[ms.size() / 2], ms.front(),
                ms.back(), kRepetitions);
}

// Builds n valid samples: t stays in [0, 1) for a seed >= 0, so all three axes are within [-1, 1].
// The seed rotates the ramp: n = 4 with seed 1 gives t = 0.25, 0.5, 0.75, 0.
std::vector<velmora::Offset3> ramp(int n, int seed) {
    std::vector<velmora::Offset3> rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>((i + seed) % n) / n;
        rows.push_back({t, -t, 0.5 * t});
    }
    return rows;
}

// Samples the built-in by name over exactly one period and reuses its name and description, which
// makes the copy exact enough for PatternLibrary to accept and drop it.
velmora::SampledPattern copy_of_builtin(const velmora::RudimentInfo& e) {
    std::vector<velmora::Offset3> rows;
    for (int i = 0; i < e.period_pips; ++i) {
        rows.push_back(velmora::sample(e.name, i));
    }
    return velmora::SampledPattern(std::string(e.name), std::string(e.description), std::move(rows));
}

// Resident set size in KiB, from /proc/self/statm.
long rss_kib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // The second field of statm counts pages, so the factor 4 holds for 4 KiB pages. If the file
    // cannot be read, resident keeps its 0.
    return resident * 4;
}

template <typename Cycle>
void rss_over_cycles(const char* what, Cycle cycle) {
    constexpr int kWarm = 1000, kCycles = 100000;
    // Warm-up before the first reading, so that one-time allocations and the allocator's initial
    // growth are not counted as a leak.
    for (int i = 0; i < kWarm; ++i) cycle(i);
    const long before = rss_kib();
    for (int i = 0; i < kCycles / 10; ++i) cycle(i);
    const long tenth = rss_kib();
    // Carries on from cycle 10,000, so the last reading comes after 100,000 cycles in total.
    // Growth between the second and third readings points to a leak more clearly than growth
    // before them.
    for (int i = kCycles / 10; i < kCycles; ++i) cycle(i);
    const long after = rss_kib();
    std::printf("%-62s RSS %7ld KiB -> %7ld after 10^4 -> %7ld after 10^5 (%+ld)\n", what, before, tenth, after,
                after - before);
}

// Expects f to throw std::invalid_argument. If f returns normally, a line is printed and the run
// goes on with exit status still 0; any other exception passes through.
template <typename F>
void refused(F f) {
    try {
        f();
    } catch (const std::invalid_argument&) {
        return;
    }
    std::printf("expected a refusal\n");
}

}  // namespace

int main() {
    // This first call builds the catalogue outside every timed region.
    const std::vector<velmora::RudimentInfo>& builtins = velmora::catalogue();
    std::printf("built-in catalogue: %zu entries\n", builtins.size());

    bench("SampledPattern, 65535 samples",
          [] { return ramp(65535, 1); },
          [](std::vector<velmora::Offset3>& rows) {
              return velmora::SampledPattern("big", "Largest pattern", std::move(rows));
          },
          [](const velmora::SampledPattern& p) { return p.sample(7).x; });

    bench("PatternLibrary, 1024 own patterns x 1024 samples",
          [] {
              std::vector<velmora::SampledPattern> ps;
              ps.reserve(1024);
              for (int i = 0; i < 1024; ++i) {
                  ps.emplace_back("pattern_" + std::to_string(i), "Own", ramp(1024, i));
              }
              return ps;
          },
          [](std::vector<velmora::SampledPattern>& ps) { return velmora::PatternLibrary(std::move(ps)); },
          [](const velmora::PatternLibrary& lib) { return lib.sample("pattern_1023", 5).x; });

    // As many built-ins as fit, each an exact copy (compared pip by pip, then
    // dropped), the rest own patterns of at most 65535 samples, so that the
    // library holds 1024 patterns and 1,048,576 samples.
    bench("PatternLibrary, 1024 patterns, 1048576 samples, built-in copies",
          [&] {
              constexpr long kPatterns = 1024, kSamples = 1048576, kLongest = 65535;
              long own = 0, copied = 0;
              // Finds the smallest number of own patterns that can hold the samples the copies
              // leave over. Were 1023 copies to total 1,000,000 samples, the 48,576 left would fit
              // in one own pattern and own would be 1. The pass with own = 0 already reads
              // builtins[0] to builtins[1023], so the catalogue needs at least 1024 entries.
              for (;; ++own) {
                  copied = 0;
                  for (long k = 0; k < kPatterns - own; ++k) copied += builtins[static_cast<std::size_t>(k)].period_pips;
                  if (own > 0 && kSamples - copied <= own * kLongest) break;
              }
              std::vector<velmora::SampledPattern> ps;
              ps.reserve(kPatterns);
              // Catalogue order puts the procedural patterns first, so "bounce", which the probe
              // samples, is among the copies.
              for (long k = 0; k < kPatterns - own; ++k) ps.push_back(copy_of_builtin(builtins[static_cast<std::size_t>(k)]));
              const long left = kSamples - copied;
              for (long i = 0; i < own; ++i) {
                  // Spreads the remainder over the first patterns so that the lengths add up to
                  // left exactly: 10 samples over 3 patterns give 4, 3 and 3. The loop above
                  // ensures that none exceeds kLongest.
                  const long n = left / own + (i < left % own ? 1 : 0);
                  ps.emplace_back("own_" + std::to_string(i), "Own", ramp(static_cast<int>(n), 0));
              }
              return ps;
          },
          [](std::vector<velmora::SampledPattern>& ps) { return velmora::PatternLibrary(std::move(ps)); },
          [](const velmora::PatternLibrary& lib) { return lib.sample("bounce", 5).x; });

    bench("SampledRecording, 4 axes x 2097152 rows (8388608 values)",
          [] { return std::vector<std::vector<double>>(2097152, {0.25, -0.25, 1.0, -1.0}); },
          [](const std::vector<std::vector<double>>& rows) {
              return velmora::SampledRecording("take", {"a", "b", "c", "d"}, rows, 120.0, 0.0, 0);
          },
          [](const velmora::SampledRecording& r) { return r.sample(2097151)[3]; });

    // As many values as the case before but four times as many rows, each its own vector, so the
    // two together show the cost per row against the cost per value.
    bench("SampledRecording, 1 axis x 8388608 rows (8388608 values)",
          [] { return std::vector<std::vector<double>>(8388608, {0.5}); },
          [](const std::vector<std::vector<double>>& rows) {
              return velmora::SampledRecording("take", {"a"}, rows, 120.0, 0.0, 0);
          },
          [](const velmora::SampledRecording& r) { return r.sample(8388607)[0]; });

    // Lookup in a full library: the last own pattern is found after 1023
    // name comparisons; a built-in name falls through all 1024.
    {
        std::vector<velmora::SampledPattern> ps;
        for (int i = 0; i < 1024; ++i) {
            ps.emplace_back("pattern_" + std::to_string(i), "Own", ramp(1024, i));
        }
        const velmora::PatternLibrary lib(std::move(ps));
        for (const char* name : {"pattern_1023", "bounce"}) {
            constexpr int kCalls = 200000;
            const auto t0 = Clock::now();
            double acc = 0.0;
            // The pip runs far past the period, so the timing includes wrapping; the sum keeps the
            // calls from being optimised away.
            for (int i = 0; i < kCalls; ++i) {
                acc += lib.sample(name, i).x;
            }
            const auto t1 = Clock::now();
            g_sink = g_sink + acc;
            std::printf("PatternLibrary::sample(\"%s\") in a full library: %.1f ns per call\n", name,
                        std::chrono::duration<double, std::nano>(t1 - t0).count() / kCalls);
        }
    }

    // Construct/destroy cycles: each cycle builds one accepted object and one
    // refused at a late check (so that much has been moved in first).
    const std::vector<velmora::Offset3> bounce_rows = [] {
        std::vector<velmora::Offset3> rows;
        for (int i = 0; i < 64; ++i) rows.push_back(velmora::bounce(i));
        return rows;
    }();
    rss_over_cycles("SampledPattern, 1024 rows, and one refused at its last row", [](int i) {
        std::vector<velmora::Offset3> rows = ramp(1024, i);
        const velmora::SampledPattern p("cycle_pattern", "Cycle", rows);
        g_sink = g_sink + p.sample(i).x;
        // p was built from a copy, so rows is still intact here. Name and count remain valid,
        // which leaves the range check, the last of the three, to refuse it.
        rows.back().z = 2.0;
        refused([&] { velmora::SampledPattern("cycle_pattern", "Cycle", rows); });
    });
    rss_over_cycles("PatternLibrary, 8 own + a built-in copy, and one refused", [&](int i) {
        std::vector<velmora::SampledPattern> ps;
        for (int k = 0; k < 8; ++k) ps.emplace_back("own_" + std::to_string(k), "Own", ramp(64, i + k));
        // Name, description and rows must all match the built-in, or the constructor throws and,
        // with no handler here, ends the program.
        ps.emplace_back("bounce", "One-beat vertical bounce", bounce_rows);
        // Has to be copied before ps is moved into lib below.
        std::vector<velmora::SampledPattern> dup = ps;
        // The repeated name comes last, after nine acceptable patterns.
        dup.emplace_back("own_0", "Again", ramp(8, i));
        const velmora::PatternLibrary lib(std::move(ps));
        g_sink = g_sink + lib.sample("own_3", i).x;
        refused([&] { velmora::PatternLibrary(std::move(dup)); });
    });
    rss_over_cycles("SampledRecording, 4 axes x 256 rows, and one refused", [](int i) {
        std::vector<std::vector<double>> rows(256, {0.25, -0.25, 1.0, -1.0});
        const velmora::SampledRecording r("take", {"a", "b", "c", "d"}, rows, 120.0, 0.0, i);
        g_sink = g_sink + r.sample(i)[1];
        // Leaves the last of the 256 rows with three values for four axes.
        rows.back().pop_back();
        refused([&] { velmora::SampledRecording("take", {"a", "b", "c", "d"}, rows, 120.0, 0.0, i); });
    });
    return 0;
}
