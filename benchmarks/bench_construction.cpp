// Construction times at the limits: the largest pattern, a library of 1024
// patterns totalling 1,048,576 samples, and a recording of 8,388,608 values.
// Each case builds its input outside the timed region, then times only the
// constructor (the input and the result are destroyed after the clock
// stops); the median of several repetitions is printed.
#include <velmora/catalogue.hpp>
#include <velmora/patterns.hpp>

#include "patterns/sampled_recording.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRepetitions = 9;

// Keeps the optimiser from discarding a result.
volatile double g_sink = 0.0;

template <typename Prepare, typename Run, typename Probe>
void bench(const char* what, Prepare prepare, Run run, Probe probe) {
    std::vector<double> ms;
    for (int rep = 0; rep < kRepetitions; ++rep) {
        auto input = prepare();
        const auto t0 = Clock::now();
        const auto result = run(input);
        const auto t1 = Clock::now();
        g_sink = g_sink + probe(result);
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-62s median %9.3f ms  (min %9.3f, max %9.3f, %d runs)\n", what, ms[ms.size() / 2], ms.front(),
                ms.back(), kRepetitions);
}

std::vector<velmora::Offset3> ramp(int n, int seed) {
    std::vector<velmora::Offset3> rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>((i + seed) % n) / n;
        rows.push_back({t, -t, 0.5 * t});
    }
    return rows;
}

velmora::SampledPattern copy_of_builtin(const velmora::RudimentInfo& e) {
    std::vector<velmora::Offset3> rows;
    for (int i = 0; i < e.period_pips; ++i) {
        rows.push_back(velmora::sample(e.name, i));
    }
    return velmora::SampledPattern(std::string(e.name), std::string(e.description), std::move(rows));
}

}  // namespace

int main() {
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

    // Every built-in as an exact copy (each compared pip by pip, then
    // dropped), the rest own patterns, 1,048,576 samples in all.
    bench("PatternLibrary, 1024 patterns incl. every built-in copied",
          [&] {
              std::vector<velmora::SampledPattern> ps;
              ps.reserve(1024);
              long total = 0;
              for (const velmora::RudimentInfo& e : builtins) {
                  if (ps.size() == 1023) {
                      break;
                  }
                  ps.push_back(copy_of_builtin(e));
                  total += e.period_pips;
              }
              const long own = 1024 - static_cast<long>(ps.size());
              const long left = 1048576 - total;
              for (long i = 0; i < own; ++i) {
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
            for (int i = 0; i < kCalls; ++i) {
                acc += lib.sample(name, i).x;
            }
            const auto t1 = Clock::now();
            g_sink = g_sink + acc;
            std::printf("PatternLibrary::sample(\"%s\") in a full library: %.1f ns per call\n", name,
                        std::chrono::duration<double, std::nano>(t1 - t0).count() / kCalls);
        }
    }
    return 0;
}
