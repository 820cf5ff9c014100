// SampledRecording built from arbitrary bytes: names, axis lists (also large
// ones, for the size limit), ragged and out-of-range rows, tempos and origins
// at the edges of validity, and start pips near the end of the int range. A
// reference validator predicts the outcome with the checks in their
// documented order; an accepted recording must report its fields unchanged
// and answer exactly the pips start_pip .. start_pip + rows - 1 with its rows,
// refusing every other pip with std::out_of_range.
#include "fuzz_support.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "patterns/sampled_recording.hpp"

using namespace velmora_fuzz;

namespace {

using Rows = std::vector<std::vector<double>>;

// Returns the message of the first rule broken, or nullopt for a valid recording. The order of the
// checks is part of what is tested: an input can break several rules at once, and the target
// compares the message exactly.
std::optional<std::string> reference_refusal(const std::string& name, const std::vector<std::string>& axes,
                                             const Rows& rows, double bpm, double origin, std::int32_t start) {
    if (!reference_identifier(name)) return "Invalid identifier";
    // The quotient is tested as well because a tiny positive tempo overflows it: 60 / 3.4e-307 is
    // about 1.76e308 and still finite, while 60 / 3.3e-307 exceeds the largest double. A NaN tempo
    // fails the first test.
    if (!(std::isfinite(bpm) && bpm > 0.0 && std::isfinite(60.0 / bpm) && std::isfinite(origin))) {
        return "A finite positive BPM and beat origin are required";
    }
    const unsigned long long values = static_cast<unsigned long long>(axes.size()) * rows.size();
    // The value limit is inclusive: 1024 axes by 8192 rows is exactly 8388608 and passes, one more
    // row does not. The pip after the last row must also fit an int, so start 2147483646 allows
    // one row and start 2147483647 allows none.
    if (axes.empty() || rows.empty() || values > 8388608ull ||
        static_cast<long long>(start) + static_cast<long long>(rows.size()) > 2147483647ll) {
        return "Empty recording or recording resource limit exceeded";
    }
    std::set<std::string> seen;
    // Both rules run axis by axis, so for "a", "a", "A" the repeated name is reported before the
    // invalid one is reached.
    for (const std::string& a : axes) {
        if (!reference_identifier(a)) return "Invalid identifier";
        if (!seen.insert(a).second) return "Duplicate axis";
    }
    // Width comes before values within a row, but rows go in order: a bad value in row 0 wins over
    // a wrong width in row 1.
    for (const auto& row : rows) {
        if (row.size() != axes.size()) return "Ragged recording";
        for (const double v : row) {
            if (!(std::isfinite(v) && std::fabs(v) <= 1.0)) return "Invalid sample";
        }
    }
    return std::nullopt;
}

double consume_tempo(FuzzedDataProvider& in) {
    static const double edges[] = {120.0, 0.0, -120.0, 1e-308, 3.4e-307, 3.3e-307, DBL_MAX, DBL_TRUE_MIN,
                                   std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    constexpr unsigned n = sizeof edges / sizeof edges[0];
    const unsigned pick = in.ConsumeIntegralInRange<unsigned>(0, n + 1);
    // The two picks past the table, n and n + 1, both take a scaled coordinate, which gives tempos
    // such as 500 or 1000 beside the fixed edges.
    return pick < n ? edges[pick] : consume_coordinate(in) * 1e3;
}

double consume_origin(FuzzedDataProvider& in) {
    // Huge finite origins are valid and only infinities and NaN are refused. The -0.0 entry
    // matters because the origin is later compared bit for bit.
    static const double edges[] = {0.0, -0.0, -12.5, 1e300, -DBL_MAX, std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    constexpr unsigned n = sizeof edges / sizeof edges[0];
    const unsigned pick = in.ConsumeIntegralInRange<unsigned>(0, n);
    return pick < n ? edges[pick] : consume_coordinate(in);
}

std::int32_t consume_start(FuzzedDataProvider& in) {
    // The entries near the top of the range leave room for one, two and no rows. The lowest int is
    // written as a subtraction because 2147483648 does not fit an int.
    static const std::int32_t edges[] = {0, 10, -5, 2147483646, 2147483645, 2147483647, -2147483647 - 1};
    constexpr unsigned n = sizeof edges / sizeof edges[0];
    const unsigned pick = in.ConsumeIntegralInRange<unsigned>(0, n);
    return pick < n ? edges[pick] : in.ConsumeIntegral<std::int32_t>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string name = consume_name(in);
    const double bpm = consume_tempo(in);
    const double origin = consume_origin(in);
    const std::int32_t start = consume_start(in);

    std::vector<std::string> axes;
    Rows rows;
    if (in.ConsumeIntegralInRange<int>(0, 15) == 15) {
        // Rarely (exhausted input reads as zeros): around the value limit: many axes and rows of no values (the size
        // check comes before the rows are read).
        const std::size_t n_axes = std::size_t{1} << in.ConsumeIntegralInRange<int>(10, 13);
        for (std::size_t a = 0; a < n_axes; ++a) axes.push_back("a" + std::to_string(a));
        // The axis count is a power of two from 1024 to 8192, so the division is exact and the
        // optional extra row is what crosses the limit.
        const std::size_t n_rows = 8388608 / n_axes + in.ConsumeIntegralInRange<std::size_t>(0, 1);
        // With exactly the limit the size check passes and the first empty row is then refused as
        // ragged; with one row more the size message is due, provided the name, tempo and origin
        // are valid.
        rows.assign(n_rows, {});
    } else {
        const std::size_t n_axes = in.ConsumeIntegralInRange<std::size_t>(0, 5);
        for (std::size_t a = 0; a < n_axes; ++a) {
            // The fallback letters cycle through a, b, c, so a fourth axis can repeat the first
            // and reach the duplicate check.
            axes.push_back(in.ConsumeBool() ? consume_name(in) : std::string(1, static_cast<char>('a' + a % 3)));
        }
        const std::size_t n_rows = in.ConsumeIntegralInRange<std::size_t>(0, 12);
        for (std::size_t r = 0; r < n_rows; ++r) {
            std::size_t len = axes.size();
            // About one row in eight gets a width of its own, which may still happen to equal the
            // axis count.
            if (in.ConsumeIntegralInRange<int>(0, 7) == 0) len = in.ConsumeIntegralInRange<std::size_t>(0, 6);
            std::vector<double> row;
            for (std::size_t k = 0; k < len; ++k) {
                row.push_back(in.ConsumeBool() ? in.ConsumeFloatingPointInRange<double>(-1.0, 1.0)
                                               : consume_coordinate(in));
            }
            rows.push_back(std::move(row));
        }
    }
    // Probes both ends of the recording from inside and outside: start 10 with 3 rows gives 10, 9,
    // 13 and 12. The sums are unsigned because start - 1 would overflow a signed int at the lowest
    // start; there it wraps to the highest pip.
    std::vector<int> pips = {start, static_cast<int>(static_cast<std::uint32_t>(start) - 1u),
                             static_cast<int>(static_cast<std::uint32_t>(start) + rows.size()),
                             static_cast<int>(static_cast<std::uint32_t>(start) + rows.size() - 1),
                             std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    while (in.remaining_bytes() > 0 && pips.size() < 24) pips.push_back(consume_pip(in));

    const std::optional<std::string> refusal = reference_refusal(name, axes, rows, bpm, origin, start);
    std::optional<velmora::SampledRecording> rec;
    try {
        // The arguments are passed as named variables, not moved, since the checks below compare
        // the recording against them.
        rec.emplace(name, axes, rows, bpm, origin, start);
    } catch (const std::invalid_argument& e) {
        check(refusal.has_value(), "valid recording refused", e.what());
        check(message_is(e, *refusal), "wrong refusal message", e.what());
        return 0;
    }
    check(!refusal.has_value(), "invalid recording accepted", refusal ? *refusal : std::string());
    check(rec->name() == name && rec->dimensions() == axes, "names changed", name);
    // Bitwise comparison also catches a lost sign on a zero origin, which == would let through.
    check(same_bits(rec->bpm(), bpm) && same_bits(rec->beat_zero_seconds(), origin) && rec->start_pip() == start,
          "tempo, origin or start changed", name);
    check(rec->sample_count() == rows.size(), "sample_count", name);
    for (const int pip : pips) {
        // Widened first, because a pip near one end of the int range minus a start near the other
        // does not fit an int.
        const long long r = static_cast<long long>(pip) - start;
        if (r >= 0 && r < static_cast<long long>(rows.size())) {
            const std::vector<double> got = rec->sample(pip);
            const std::vector<double>& want = rows[static_cast<std::size_t>(r)];
            // Must come before the loop, which indexes the expected row by the width of the
            // returned one.
            check(got.size() == want.size(), "row width", name);
            for (std::size_t k = 0; k < got.size(); ++k) check(same_bits(got[k], want[k]), "row value", name);
        } else {
            try {
                // An exception of another type is not caught here and ends the run as a failure
                // too.
                rec->sample(pip);
                fail("pip outside the recording answered", name);
            } catch (const std::out_of_range& e) {
                check(message_is(e, "Pip outside non-looping recording"), "wrong out-of-range message", e.what());
            }
        }
    }
    velmora::SampledRecording moved = std::move(*rec);
    check(moved.sample_count() == rows.size(), "moved-to recording lost rows");
    check(rec->sample_count() == 0, "moved-from recording keeps rows");
    try {
        // This pip was the first valid one before the move, so the refusal can only come from the
        // recording now being empty. The optional itself still holds the moved-from object, so
        // calling through it is allowed.
        rec->sample(start);
        fail("moved-from recording answered");
    } catch (const std::out_of_range& e) {
        check(message_is(e, "Pip outside non-looping recording"), "wrong moved-from message", e.what());
    }
    return 0;
}
