// Swing in the score reader: the odd cells a lane's swing delays are counted
// within each bar, from cell 0 of that bar, over cells and not sounding notes;
// 'at' and tuplet notes never swing. Bars of odd cell counts make the per-bar
// count differ from one kept across the lane or a grid line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "beat/drums.hpp"
#include "beat/score.hpp"
#include "blocks.hpp"

namespace {

using gen::make_rational;
using gen::Rational;

// Bars of 3, 5 and 6 cells on one grid line: counted across the line (or the
// lane) the 5-cell bar would swing its cells 0, 2 and 4 instead of 1 and 3;
// counted over sounding notes the 6-cell bar would swing its cell 2 instead of
// cell 5 alone.
const std::string kSwungScore =
    "bars 3\n"
    "lane hat  hat\n"
    "lane kick kick\n"
    "swing hat 4\n"
    "hat  | 555 | 55555 | 5.5.55 |\n"
    "kick | X.X | X.X.X | X..... |\n"
    "tuplet hat 540 20 5 5   # cell 1 of a tuplet is not a grid cell\n"
    "at hat 760 5\n";

struct Want {
    Rational time;
    bool swung;
};

Rational r(std::int64_t num, std::int64_t den = 1) { return make_rational(num, den); }

TEST(ScoreSwing, OddCellsAreCountedWithinEachBar) {
    const gen::Score s = gen::parse_score(kSwungScore, "swing.txt");
    ASSERT_EQ(s.lanes.size(), 2u);
    const Rational d = r(4);
    const std::vector<Want> want = {
        {r(0), false},                        // bar 1, 3 cells: cell 1 swings
        {r(256, 3) + d, true},
        {r(512, 3), false},
        {r(256), false},                      // bar 2, 5 cells: cells 1 and 3 swing
        {r(256) + r(256, 5) + d, true},
        {r(256) + r(512, 5), false},
        {r(256) + r(768, 5) + d, true},
        {r(256) + r(1024, 5), false},
        {r(512), false},                      // bar 3, 6 cells "5.5.55": only cell 5 swings
        {r(540), false},                      // the tuplet
        {r(550), false},
        {r(512) + r(256, 3), false},
        {r(512) + r(512, 3), false},
        {r(512) + r(640, 3) + d, true},
        {r(760), false},                      // the 'at' note
    };
    const gen::Lane& hat = s.lanes[0];
    ASSERT_EQ(hat.notes.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_TRUE(hat.notes[k].time == want[k].time)
            << "hat note " << k << " at " << hat.notes[k].time.num << "/" << hat.notes[k].time.den;
        EXPECT_TRUE(hat.notes[k].swing == (want[k].swung ? d : r(0))) << "hat note " << k;
    }
    // A lane without swing keeps its odd cells in place.
    const gen::Lane& kick = s.lanes[1];
    const Rational kick_want[] = {r(0), r(512, 3), r(256), r(256) + r(512, 5), r(256) + r(1024, 5), r(512)};
    ASSERT_EQ(kick.notes.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_TRUE(kick.notes[k].time == kick_want[k]) << "kick note " << k;
        EXPECT_EQ(kick.notes[k].swing.num, 0) << "kick note " << k;
    }
}

TEST(ScoreSwing, TheDrumsHoldExactlyTheSwungNotes) {
    const gen::Drums drums = gen::drums_of(gen::parse_score(kSwungScore, "swing.txt"));
    const Rational want[] = {r(256, 3) + r(4), r(256) + r(256, 5) + r(4), r(256) + r(768, 5) + r(4),
                             r(512) + r(640, 3) + r(4)};
    ASSERT_EQ(drums.swung.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(drums.swung[k].time, want[k].value()) << k;
        EXPECT_EQ(drums.swung[k].velocity, 0.5) << k;
    }
}

}  // namespace
