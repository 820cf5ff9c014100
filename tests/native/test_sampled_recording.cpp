// SampledRecording: validation order and limits, pip range, moves.
#include "patterns/sampled_recording.hpp"

#include <gtest/gtest.h>

#include "support.hpp"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <limits>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using velmora::SampledRecording;
using Rows = std::vector<std::vector<double>>;
using Axes = std::vector<std::string>;

// Each text belongs to one constructor check, apart from kOutside, which sample() throws.
// kBadIdentifier covers both the recording name and the axis names, and kBadSize covers empty
// input, the value limit and the pip range, so a case has to break just one of those to show which
// of them fired.
const char* const kBadIdentifier = "Invalid identifier";
const char* const kBadTempo = "A finite positive BPM and beat origin are required";
const char* const kBadSize = "Empty recording or recording resource limit exceeded";
const char* const kDuplicateAxis = "Duplicate axis";
const char* const kRagged = "Ragged recording";
const char* const kBadSample = "Invalid sample";
const char* const kOutside = "Pip outside non-looping recording";

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using velmora_test::expect_invalid;

// Passes only if sample(pip) throws with exactly the expected type and text. An exception of an
// unrelated type isn't caught here and fails the test through gtest.
void expect_outside(const SampledRecording& r, int pip) {
    SCOPED_TRACE(pip);
    try {
        r.sample(pip);
        ADD_FAILURE() << "no exception at pip " << pip;
    } catch (const std::out_of_range& e) {
        // The catch also takes classes derived from std::out_of_range. typeid on the reference
        // gives the dynamic type, so a derived one fails here.
        EXPECT_EQ(typeid(e), typeid(std::out_of_range));
        EXPECT_EQ(std::string(e.what()), kOutside);
    }
}

// Comparing the bytes tells -0.0 from 0.0, which == treats as equal.
bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A recording with every argument defaulted to a valid value.
struct Args {
    std::string name = "take";
    Axes axes = {"pan", "tilt"};
    // Three rows of two values fit the two default axes. A test that changes the axis count
    // without the rows also makes the recording ragged, which matters when it expects a message
    // from another check.
    Rows rows = {{0.0, 0.1}, {0.2, 0.3}, {0.4, 0.5}};
    double bpm = 120.0;
    double beat_zero_seconds = 0.0;
    std::int32_t start_pip = 0;

    // Being const, make() can't let the constructor move out of the fields, so one Args can build
    // several equal recordings, as the move test does.
    SampledRecording make() const { return SampledRecording(name, axes, rows, bpm, beat_zero_seconds, start_pip); }
};

// ---------------------------------------------------------------------------

TEST(SampledRecordingBasics, FieldsReadBackAndRowsFollowThePips) {
    Args a;
    // With three rows and a start of 10 the recording answers pips 10, 11 and 12, so 9 and 13 are
    // the nearest pips outside it.
    a.start_pip = 10;
    a.bpm = 97.5;
    a.beat_zero_seconds = -2.25;
    const SampledRecording r = a.make();
    EXPECT_EQ(r.name(), "take");
    EXPECT_EQ(r.dimensions(), (Axes{"pan", "tilt"}));
    EXPECT_EQ(r.sample_count(), 3u);
    EXPECT_EQ(r.bpm(), 97.5);
    EXPECT_EQ(r.beat_zero_seconds(), -2.25);
    EXPECT_EQ(r.start_pip(), 10);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.sample(10 + i), a.rows[static_cast<std::size_t>(i)]);
    }
    expect_outside(r, 9);
    expect_outside(r, 13);
    // INT_MIN - 10 doesn't fit in an int, so the distance from the start can't be taken in int
    // arithmetic before the range check.
    expect_outside(r, INT_MIN);
    expect_outside(r, INT_MAX);
}

TEST(SampledRecordingBasics, OneAxisOneRowAnswersOnlyAtStart) {
    // The list ends at INT_MAX - 1 because a start of INT_MAX is refused even for one row. That
    // also keeps start + 1 below within int.
    for (const std::int32_t start : {0, -1, -1000, 7, INT_MIN, INT_MAX - 1}) {
        SCOPED_TRACE(start);
        const SampledRecording r("one", {"a"}, {{-1.0}}, 60.0, 0.0, start);
        EXPECT_EQ(r.sample_count(), 1u);
        EXPECT_EQ(r.sample(start), std::vector<double>{-1.0});
        // For INT_MIN there is no pip below the start, and start - 1 would overflow in the test
        // itself.
        if (start > INT_MIN) {
            expect_outside(r, start - 1);
        }
        expect_outside(r, start + 1);
    }
}

TEST(SampledRecordingBasics, ValuesComeBackUnchangedInAxisOrder) {
    // The values are ones that a detour would spoil: -0.0 can lose its sign, the long decimal and
    // the double just below 1 change when narrowed to float, and DBL_MIN becomes zero there. The
    // limits 1.0 and -1.0 themselves are accepted.
    const Rows rows = {{1.0, -1.0, -0.0, 0.123456789012}, {-0.5, 0.0, std::nextafter(1.0, 0.0), DBL_MIN}};
    // Starting at -1 puts row 0 at pip -1 and row 1 at pip 0, hence the i - 1 in the loop.
    const SampledRecording r("exact", {"w", "x", "y", "z"}, rows, 120, 0, -1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<double> got = r.sample(static_cast<int>(i) - 1);
        // ASSERT ends the test on a wrong length, before got[d] could read past the end.
        ASSERT_EQ(got.size(), 4u);
        for (std::size_t d = 0; d < 4; ++d) {
            EXPECT_TRUE(same_bits(got[d], rows[i][d])) << i << " " << d;
        }
    }
}

TEST(SampledRecordingBasics, FarPipsAreComputedWithoutOverflow) {
    const SampledRecording low("low", {"a"}, {{0.5}, {0.25}}, 120, 0, INT_MIN);
    EXPECT_EQ(low.sample(INT_MIN + 1), std::vector<double>{0.25});
    expect_outside(low, INT_MIN + 2);
    // Pip 0 lies 2^31 rows past a start of INT_MIN, one more than an int can hold. A difference
    // that wrapped round to a small or negative index could answer with a row or miss the range
    // check.
    expect_outside(low, 0);
    expect_outside(low, INT_MAX);  // 2^32 - 1 rows past the start
}

// ---------------------------------------------------------------------------
// Size limits.

TEST(SampledRecordingLimits, LastPipIsAtMostIntMaxMinusOne) {
    // The start plus the row count may reach INT_MAX but not pass it. Here 2147483646 + 1 is
    // exactly INT_MAX, so the row is accepted; a second row, or a start one higher, goes over and
    // is refused as a size error.
    const SampledRecording r("edge", {"a"}, {{0.5}}, 120, 0, 2147483646);
    EXPECT_EQ(r.sample(2147483646), std::vector<double>{0.5});
    expect_outside(r, INT_MAX);
    expect_invalid([] { SampledRecording("edge", {"a"}, {{0.5}, {0.5}}, 120, 0, 2147483646); }, kBadSize);
    expect_invalid([] { SampledRecording("edge", {"a"}, {{0.5}}, 120, 0, INT_MAX); }, kBadSize);
    // The same edge with many rows: 1000 of them fill INT_MAX - 1000 up to INT_MAX - 1, and the
    // 1001st would need pip INT_MAX.
    const SampledRecording ends("ends", {"a"}, Rows(1000, {0.0}), 120, 0, INT_MAX - 1000);
    EXPECT_EQ(ends.sample(INT_MAX - 1).size(), 1u);
    expect_invalid([] { SampledRecording("ends", {"a"}, Rows(1001, {0.0}), 120, 0, INT_MAX - 1000); }, kBadSize);
}

TEST(SampledRecordingLimits, AtMost8388608Values) {
    struct Case {
        std::size_t axes;
        std::size_t rows;  // the most rows allowed
    };
    // 8,388,608 = 4 x 2,097,152; with 3 axes the integer division leaves
    // 8,388,606 values as the most.
    for (const Case c : {Case{4, 2097152}, Case{3, 2796202}, Case{8, 1048576}}) {
        SCOPED_TRACE(c.axes);
        Axes axes;
        for (std::size_t d = 0; d < c.axes; ++d) {
            axes.push_back("a" + std::to_string(d));
        }
        // The table starts one row over the limit, filled with a valid value so that size is the
        // only thing wrong. With 3 axes that is 2,796,203 rows or 8,388,609 values, a single value
        // too many.
        Rows rows(c.rows + 1, std::vector<double>(c.axes, 0.5));
        expect_invalid([&] { SampledRecording("big", axes, rows, 120, 0, 0); }, kBadSize);
        rows.pop_back();
        // After the extra row is gone, the very last value is set apart from the 0.5 fill, so
        // reading it back shows that the last row and its last axis were stored in the right
        // place.
        rows.back().back() = -1.0;
        // From a start of -5 the last row sits at pip rows - 6 and the first pip outside is rows -
        // 5. For 8 axes these are 1,048,570 and 1,048,571.
        const SampledRecording r("big", axes, rows, 120, 0, -5);
        EXPECT_EQ(r.sample_count(), c.rows);
        EXPECT_EQ(r.sample(static_cast<int>(c.rows) - 6).back(), -1.0);
        expect_outside(r, static_cast<int>(c.rows) - 5);
    }
}

TEST(SampledRecordingLimits, EmptyAxesOrRowsAreRefused) {
    // A row of one value with no axes is also a length mismatch. Expecting kBadSize shows that
    // emptiness is tested before row lengths.
    expect_invalid([] { SampledRecording("e", {}, {{0.5}}, 120, 0, 0); }, kBadSize);
    expect_invalid([] { SampledRecording("e", {}, {{}}, 120, 0, 0); }, kBadSize);
    expect_invalid([] { SampledRecording("e", {"a"}, {}, 120, 0, 0); }, kBadSize);
    expect_invalid([] { SampledRecording("e", {}, {}, 120, 0, 0); }, kBadSize);
}

// ---------------------------------------------------------------------------
// Tempo and origin.

// The smallest bpm whose 60 / bpm is finite.
double smallest_bpm() {
    // Rounding in this division can leave the quotient 60 / b on either side of the edge, so the
    // start is only a guess close to it. The first loop climbs one double at a time until the
    // quotient is finite.
    double b = 60.0 / DBL_MAX;
    while (!std::isfinite(60.0 / b)) {
        b = std::nextafter(b, 1.0);
    }
    // Then walk down for as long as the next lower double still gives a finite quotient. On exit b
    // passes and its lower neighbour fails, which is the pair the tempo table uses.
    while (std::isfinite(60.0 / std::nextafter(b, 0.0))) {
        b = std::nextafter(b, 0.0);
    }
    return b;
}

struct TempoCase {
    double bpm;
    double origin;
    bool valid;
    // gtest finds PrintTo through argument-dependent lookup and uses it to show the parameter of a
    // failing case, in place of a dump of its bytes.
    friend void PrintTo(const TempoCase& c, std::ostream* os) {
        *os << (c.valid ? "valid " : "invalid ") << ::testing::PrintToString(c.bpm) << " "
            << ::testing::PrintToString(c.origin);
    }
};

class RecordingTempo : public ::testing::TestWithParam<TempoCase> {};

TEST_P(RecordingTempo, BpmPositiveWithFiniteBeatLengthAndFiniteOrigin) {
    const TempoCase& c = GetParam();
    SCOPED_TRACE(c.bpm);
    SCOPED_TRACE(c.origin);
    if (c.valid) {
        const SampledRecording r("t", {"a"}, {{0.0}}, c.bpm, c.origin, 0);
        // Compared by bits so that an origin of -0.0 has to keep its sign; EXPECT_EQ would accept
        // 0.0 for it.
        EXPECT_TRUE(same_bits(r.bpm(), c.bpm));
        EXPECT_TRUE(same_bits(r.beat_zero_seconds(), c.origin));
    } else {
        // Name, axis and row are all valid here, so only the tempo or the origin can be refused.
        expect_invalid([&] { SampledRecording("t", {"a"}, {{0.0}}, c.bpm, c.origin, 0); }, kBadTempo);
    }
}

// A positive bpm isn't enough, as its beat length 60 / bpm must be finite too. 1e-300 gives 6e301
// and passes, while 1e-308 would give 6e309, beyond the largest double, and is refused.
// smallest_bpm() and the double just below it pin the edge to a single step.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordingTempo,
    ::testing::Values(TempoCase{120, 0, true}, TempoCase{1e-300, 0, true}, TempoCase{DBL_MAX, 0, true},
                      TempoCase{smallest_bpm(), 0, true}, TempoCase{120, -0.0, true}, TempoCase{120, -5.5, true},
                      TempoCase{120, DBL_MAX, true}, TempoCase{120, -DBL_MAX, true},
                      TempoCase{0.0, 0, false}, TempoCase{-0.0, 0, false}, TempoCase{-120, 0, false},
                      TempoCase{kNaN, 0, false}, TempoCase{kInf, 0, false}, TempoCase{-kInf, 0, false},
                      TempoCase{1e-308, 0, false}, TempoCase{std::nextafter(smallest_bpm(), 0.0), 0, false},
                      TempoCase{std::numeric_limits<double>::denorm_min(), 0, false},
                      TempoCase{120, kNaN, false}, TempoCase{120, kInf, false}, TempoCase{120, -kInf, false}));

// The table takes both of its edge cases from smallest_bpm(), so a mistake in that search would
// move them together. This checks the helper against 60 / DBL_MAX worked out by hand, about
// 3.338e-307.
TEST(SampledRecordingTempo, TheBeatLengthEdgeLiesNear3p34eMinus307) {
    const double b = smallest_bpm();
    EXPECT_GT(b, 3.3e-307);
    EXPECT_LT(b, 3.4e-307);
}

// ---------------------------------------------------------------------------
// Names.

struct AxisCase {
    Axes axes;
    const char* message;  // nullptr when valid
    friend void PrintTo(const AxisCase& c, std::ostream* os) {
        *os << ::testing::PrintToString(c.axes) << " " << (c.message ? c.message : "valid");
    }
};

class RecordingAxes : public ::testing::TestWithParam<AxisCase> {};

TEST_P(RecordingAxes, AreDistinctIdentifiersCheckedInOrder) {
    const AxisCase& c = GetParam();
    // The rows are as wide as the axis list and hold valid values, so the axis names alone decide
    // the result.
    const Rows rows(2, std::vector<double>(c.axes.size(), 0.25));
    if (c.message == nullptr) {
        const SampledRecording r("r", c.axes, rows, 120, 0, 0);
        EXPECT_EQ(r.dimensions(), c.axes);
    } else {
        expect_invalid([&] { SampledRecording("r", c.axes, rows, 120, 0, 0); }, c.message);
    }
}

// Both checks run on one axis before the next is looked at. In pan, pan, Bad the repeat at index 1
// comes first and gives kDuplicateAxis; in pan, Bad, pan the bad name comes first and gives
// kBadIdentifier. Names of 128 characters pass and 129 fail. The name with a NUL is built with an
// explicit length, since from a plain C string it would end at the NUL and become the valid name
// "a".
INSTANTIATE_TEST_SUITE_P(
    Table, RecordingAxes,
    ::testing::Values(AxisCase{{"pan", "tilt", "roll"}, nullptr}, AxisCase{{"z", "y", "x"}, nullptr},
                      AxisCase{{std::string(128, 'a'), std::string(127, 'a')}, nullptr},
                      AxisCase{{"pan", "pan"}, kDuplicateAxis}, AxisCase{{"a", "b", "a"}, kDuplicateAxis},
                      AxisCase{{"Pan"}, kBadIdentifier}, AxisCase{{""}, kBadIdentifier},
                      AxisCase{{std::string(129, 'a')}, kBadIdentifier}, AxisCase{{"pan", "1x"}, kBadIdentifier},
                      AxisCase{{"pan", "pan", "Bad"}, kDuplicateAxis}, AxisCase{{"pan", "Bad", "pan"}, kBadIdentifier},
                      AxisCase{{"a-b"}, kBadIdentifier}, AxisCase{{std::string("a\0", 2)}, kBadIdentifier}));

TEST(SampledRecordingNames, RecordingNameIsAnIdentifier) {
    for (const std::string& ok : {std::string("a"), std::string("take_01"), std::string(128, 't')}) {
        Args a;
        a.name = ok;
        EXPECT_EQ(a.make().name(), ok);
    }
    // Length 129 is one over the limit. take_01 above shows that an underscore and digits are fine
    // inside a name, so _take and 9take fail for their first character. The last entry holds two
    // bytes outside ASCII.
    for (const std::string& bad : {std::string(), std::string(129, 't'), std::string("Take"), std::string("_take"),
                                  std::string("9take"), std::string("ta ke"), std::string("t\xc3\xa4ke")}) {
        Args a;
        a.name = bad;
        expect_invalid([&] { a.make(); }, kBadIdentifier);
    }
}

// ---------------------------------------------------------------------------
// Rows.

struct RowCase {
    const char* what;
    Rows rows;
    const char* message;
    friend void PrintTo(const RowCase& c, std::ostream* os) { *os << c.what; }
};

class RecordingRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(RecordingRows, LengthThenValuesRowByRow) {
    const RowCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // The axes are fixed at two, so a row of any other length is ragged.
    expect_invalid([&] { SampledRecording("r", {"pan", "tilt"}, c.rows, 120, 0, 0); }, c.message);
}

// Rows are taken in turn, each for its length and then its values. A 1.5 in row 0 is reported
// before a short row 1, a short row 0 before a 1.5 in row 1, and a row that is both too long and
// out of range counts as ragged. The two nextafter cases are one double beyond the allowed limits.
// NaN needs its own case because v < -1 and v > 1 are both false for it.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordingRows,
    ::testing::Values(RowCase{"row one short", {{0, 0}, {0}}, kRagged},
                      RowCase{"row one long", {{0, 0, 0}}, kRagged},
                      RowCase{"empty row", {{0, 0}, {}}, kRagged},
                      RowCase{"bad value before a short row", {{0, 1.5}, {0}}, kBadSample},
                      RowCase{"short row before a bad value", {{0}, {1.5, 0}}, kRagged},
                      RowCase{"long row holding a bad value", {{1.5, 0, 0}}, kRagged},
                      RowCase{"just above one", {{0, std::nextafter(1.0, 2.0)}}, kBadSample},
                      RowCase{"just below minus one", {{std::nextafter(-1.0, -2.0), 0}}, kBadSample},
                      RowCase{"NaN", {{0, 0}, {kNaN, 0}}, kBadSample},
                      RowCase{"infinity", {{kInf, 0}}, kBadSample},
                      RowCase{"minus infinity", {{0, -kInf}}, kBadSample}));

// ---------------------------------------------------------------------------

struct OrderCase {
    const char* what;
    Args args;
    const char* message;
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.what; }
};

// Starts from the valid defaults and applies the change, so a table entry states only what it
// breaks.
Args with(std::function<void(Args&)> change) {
    Args a;
    change(a);
    return a;
}

class RecordingCheckOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RecordingCheckOrder, FirstFailingCheckDecides) {
    const OrderCase& c = GetParam();
    SCOPED_TRACE(c.what);
    expect_invalid([&] { c.args.make(); }, c.message);
}

// Each case breaks at least two rules, and the message shows which is checked first: recording
// name, tempo, size and pip range, axis names, then rows. In the pip range case the three default
// rows from INT_MAX - 2 add up to one more than INT_MAX, so the size error hides the repeated
// axis.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordingCheckOrder,
    ::testing::Values(
        OrderCase{"name before tempo", with([](Args& a) { a.name = "Bad"; a.bpm = 0; }), kBadIdentifier},
        OrderCase{"name before size", with([](Args& a) { a.name = ""; a.rows.clear(); }), kBadIdentifier},
        OrderCase{"tempo before size", with([](Args& a) { a.beat_zero_seconds = kNaN; a.axes.clear(); }), kBadTempo},
        OrderCase{"size before axis names", with([](Args& a) { a.axes = {"Bad", "Bad"}; a.rows.clear(); }), kBadSize},
        OrderCase{"pip range before axis names",
                  with([](Args& a) { a.axes = {"pan", "pan"}; a.start_pip = INT_MAX - 2; }), kBadSize},
        OrderCase{"axis names before rows",
                  with([](Args& a) { a.axes = {"pan", "pan"}; a.rows = {{2.0}, {kNaN, 0, 0}}; }), kDuplicateAxis},
        OrderCase{"invalid axis before rows",
                  with([](Args& a) { a.axes = {"pan", "Tilt"}; a.rows = {{2.0}}; }), kBadIdentifier}));

// ---------------------------------------------------------------------------
// Ownership and moves.

TEST(SampledRecordingOwnership, NameAndAxesAreMovedIn) {
    // The strings are longer than the usual small-string buffer, so their text lives on the heap
    // and a move hands over the pointer. A short string keeps its text inside the object, and its
    // address would change even in a proper move.
    std::string name(80, 'n');
    Axes axes = {std::string(90, 'a'), std::string(91, 'a')};
    // The addresses are noted before the move, because afterwards the locals no longer own that
    // storage. Finding the same addresses inside the recording shows that nothing was copied on
    // the way in.
    const char* name_storage = name.data();
    const std::string* axes_storage = axes.data();
    const SampledRecording r(std::move(name), std::move(axes), {{0, 0}}, 120, 0, 0);
    EXPECT_EQ(r.name().data(), name_storage);
    EXPECT_EQ(r.dimensions().data(), axes_storage);
}

TEST(SampledRecordingOwnership, RowsAreCopiedAndLaterChangesDoNothing) {
    Rows rows = {{0.5}, {0.25}};
    const SampledRecording r("r", {"a"}, rows, 120, 0, 0);
    // One change hits a value already read in and the other grows the table. If the recording
    // still referred to the caller's rows, sample(0) or sample_count() would show it.
    rows[0][0] = -0.75;
    rows.push_back({1.0});
    EXPECT_EQ(r.sample(0), std::vector<double>{0.5});
    EXPECT_EQ(r.sample_count(), 2u);
}

TEST(SampledRecordingMove, MovedFromRecordingAnswersNoPip) {
    Args a;
    a.start_pip = -3;
    SampledRecording r = a.make();
    const SampledRecording taken = std::move(r);
    EXPECT_EQ(taken.sample_count(), 3u);
    EXPECT_EQ(taken.sample(-1), (std::vector<double>{0.4, 0.5}));
    // Reading r after the move is intended, since its state is part of the contract. A defaulted
    // move copies plain integers, so a row count kept as a number would still be 3 here; the
    // source has to report 0 and answer no pip.
    EXPECT_EQ(r.sample_count(), 0u);
    EXPECT_TRUE(r.dimensions().empty());
    // Pips -3 to -1 are the ones it answered before the move.
    for (const int pip : {-3, -2, -1, 0, INT_MIN, INT_MAX}) {
        expect_outside(r, pip);
    }

    // Assignment differs from construction in that the target already holds a recording, which
    // must be replaced, while the source must end up as empty as after a move construction.
    SampledRecording target("other", {"x"}, {{0.0}}, 60, 0, 0);
    SampledRecording source = a.make();
    target = std::move(source);
    EXPECT_EQ(target.name(), "take");
    EXPECT_EQ(source.sample_count(), 0u);
    expect_outside(source, -3);
}

}  // namespace
