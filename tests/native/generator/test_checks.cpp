// The generator's table checks: each invariant, broken once, stops generation
// with a message naming the pattern and the rule.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "blocks.hpp"
#include "checks.hpp"

namespace {

using gen::Collection;
using gen::Pattern;

// At 53 plain ASCII characters it passes on its own, so a case that appends one bad byte or letter
// to it breaks just that rule.
const std::string kDescription = "A valid description of at least forty-one characters.";

// The baseline that each broken case starts from, so it has to satisfy every rule itself. Sine and
// cosine make one whole turn in 256 rows, so row 255 leads smoothly back into row 0. Only x and y
// move, which matches the 2 dimensions declared.
Pattern valid(const std::string& name = "test_wave") {
    return gen::make_pattern(name, kDescription, 256, 2, [](int i) {
        const double t = gen::two_pi * i / 256;
        return gen::Row{gen::round12(0.5 * std::sin(t)), gen::round12(0.25 * std::cos(t)), 0.0};
    });
}

// Returns the text of the GenerationError, or an empty string when the checks pass; any other
// exception escapes and fails the test. The collection key matters: under "test" a description may
// hold no em dash, while under "club" it must hold one.
std::string failure(std::vector<Pattern> patterns) {
    try {
        gen::check_collections({Collection{"test", "velmora_test", std::move(patterns)}});
    } catch (const gen::GenerationError& e) {
        return e.what();
    }
    return "";
}

TEST(GeneratorChecks, AValidTablePasses) { EXPECT_EQ(failure({valid()}), ""); }

struct Broken {
    const char* what;
    std::function<void(Pattern&)> change;
    const char* message_part;
};

TEST(GeneratorChecks, EachBrokenInvariantIsReported) {
    // Some changes break more than one rule, so the expected text also fixes which is reported
    // first. A period of 250 no longer fits the 256 rows either, yet the message must be about the
    // multiple of 32.
    const Broken cases[] = {
        {"short name", [](Pattern& p) { p.name = "short"; }, "name must be 8 to 32 bytes"},
        {"upper case", [](Pattern& p) { p.name = "Test_wave"; }, "name must be 8 to 32 bytes"},
        {"procedural name", [](Pattern& p) { p.name = "clay_background"; }, "taken by a procedural"},
        {"short description", [](Pattern& p) { p.description = "Too short."; }, "description must be UTF-8"},
        {"bad UTF-8", [](Pattern& p) { p.description = kDescription + "\xff"; }, "description must be UTF-8"},
        {"other non-ASCII", [](Pattern& p) { p.description = kDescription + " \u00e9"; }, "other than ASCII"},
        {"em dash without blanks", [](Pattern& p) { p.description = "Label\u2014" + kDescription; },
         "between blanks"},
        {"em dash outside the beat collections", [](Pattern& p) { p.description = "Label \u2014 " + kDescription; },
         "no em dash"},
        {"period not half-beats", [](Pattern& p) { p.period = 250; }, "period must be a multiple of 32"},
        {"row count", [](Pattern& p) { p.rows.pop_back(); }, "rows for period"},
        {"out of range", [](Pattern& p) { p.rows[3][0] = 1.0000001; }, "outside [-1, 1]"},
        {"not finite", [](Pattern& p) { p.rows[3][1] = std::numeric_limits<double>::quiet_NaN(); }, "not finite"},
        {"negative zero", [](Pattern& p) { p.rows[0][0] = -0.0; }, "negative zero"},
        {"dimensions too high", [](Pattern& p) { p.dimensions = 3; }, "declares dimensions 3"},
        {"unused axis moves", [](Pattern& p) { p.rows[9][2] = 0.1; }, "declares dimensions 2"},
        {"z without y", [](Pattern& p) {
             // Copying x into z leaves motion on x and z with y flat. Dimensions go up to 3 so
             // that the declared count is not what the check complains about.
             for (auto& r : p.rows) { r[1] = 0.0; r[2] = r[0]; }
             p.dimensions = 3;
         }, "moves on z while y stays zero"},
        {"sawtooth jump across the loop", [](Pattern& p) {
             // Each step climbs only 0.9 / 256, about 0.0035, up to 0.896484375 in row 255. The
             // one large jump is from there back to 0 in row 0, which shows up only if the seam is
             // compared too.
             for (std::size_t i = 0; i < p.rows.size(); ++i) p.rows[i][0] = gen::round12(0.9 * i / 256.0);
         }, "does not close"},
    };
    for (const Broken& c : cases) {
        Pattern p = valid();
        c.change(p);
        const std::string message = failure({p});
        EXPECT_NE(message.find(c.message_part), std::string::npos) << c.what << ": got '" << message << "'";
        // The name is read after the change, so the cases that rename the table look for the new
        // name, bad as it is.
        EXPECT_NE(message.find(p.name), std::string::npos) << c.what << ": the message names the pattern";
    }
}

TEST(GeneratorChecks, BeatDescriptionsHoldOneEmDash) {
    // Builds a one-table collection under the key "club", since the em dash rule depends on the
    // collection and not on the table.
    auto in_club = [](const std::string& description) {
        Pattern p = valid("beat_test_wave");
        p.description = description;
        try {
            gen::check_collections({Collection{"club", "velmora_club", {p}}});
        } catch (const gen::GenerationError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(in_club("Label \u2014 " + kDescription), "");
    // No em dash and two em dashes are refused with the same message, so the rule is exactly one.
    EXPECT_NE(in_club(kDescription).find("one em dash"), std::string::npos);
    EXPECT_NE(in_club("Label \u2014 " + kDescription + " \u2014 again").find("one em dash"), std::string::npos);
    EXPECT_EQ(in_club("Label \u2014 " + kDescription + " 3\u20134"), "");  // an en dash may stand anywhere
}

TEST(GeneratorChecks, NamesAndTablesAreUniqueAcrossCollections) {
    // These two tables share their rows as well as their name; the name is what must be reported.
    EXPECT_NE(failure({valid("test_wave"), valid("test_wave")}).find("name used twice"), std::string::npos);
    // Here the names differ, and the message has to point to the table that held the rows first.
    EXPECT_NE(failure({valid("test_wave"), valid("test_wave_copy")}).find("same rows as test_wave"),
              std::string::npos);
}

TEST(GeneratorBlocks, TwelveDecimalText) {
    EXPECT_EQ(gen::text12(0.8 * std::sin(gen::two_pi / 256)), "0.019632982818");
    EXPECT_EQ(gen::text12(-1e-13), "0.0");   // never a negative zero
    EXPECT_EQ(gen::text12(0.8), "0.8");
    EXPECT_EQ(gen::text12(-0.75), "-0.75");
    EXPECT_EQ(gen::text12(1.0), "1.0");
    // The sign bit is tested because -0.0 == 0.0 would let a negative zero through. The input is
    // under half of 1e-12, so it rounds to zero.
    EXPECT_FALSE(std::signbit(gen::round12(-4e-13)));
    EXPECT_EQ(gen::round12(0.1234567890125), 0.123456789012);  // ties of the exact binary value decide
}

TEST(GeneratorBlocks, PulseAndEasing) {
    EXPECT_EQ(gen::pulse(0, 0, 8, 256), 1.0);
    EXPECT_EQ(gen::pulse(8, 0, 8, 256), 0.0);
    EXPECT_EQ(gen::pulse(250, 0, 8, 256), gen::pulse(6, 0, 8, 256));  // circular distance
    EXPECT_DOUBLE_EQ(gen::pulse(4, 0, 8, 256), 0.5);
    EXPECT_EQ(gen::smootherstep(0.0), 0.0);
    EXPECT_EQ(gen::smootherstep(1.0), 1.0);
    EXPECT_EQ(gen::smootherstep(0.5), 0.5);
    EXPECT_EQ(gen::smoothstep(0.5), 0.5);
    // Pip 96 is halfway from 0 to 192, where the easing gives 0.5, so the lane reads -0.8 + 1.6 *
    // 0.5 = 0.
    const std::vector<gen::Knot> knots = {{0, -0.8}, {192, 0.8}, {256, -0.8}};
    EXPECT_EQ(gen::lane(knots, 0, gen::smootherstep), -0.8);
    EXPECT_EQ(gen::lane(knots, 96, gen::smootherstep), 0.0);
    EXPECT_EQ(gen::lane(knots, 192, gen::smootherstep), 0.8);
}

}  // namespace
