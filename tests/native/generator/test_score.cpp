// The score reader: what a well-formed score yields, exactly, and how each kind
// of malformed line is reported with its file and line.
#include <gtest/gtest.h>

#include <string>

#include "beat/score.hpp"
#include "blocks.hpp"

namespace {

using gen::Group;
using gen::make_rational;
using gen::parse_score;

const std::string kHeader =
    "# test score\n"
    "bars 2\n"
    "lane kick kick\n"
    "lane hat  hat\n";

// A complete score of five lines; a broken statement added to it sits on line 7.
const std::string kBody = kHeader + "kick | X... | X... |\nhat  | ..5. | ..5. |\n";

// Returns the reader's message, or an empty string if the text parses. The file name given here is
// the one the malformed cases expect at the start of each message.
std::string failure(const std::string& text) {
    try {
        parse_score(text, "test.txt");
    } catch (const gen::GenerationError& e) {
        return e.what();
    }
    return "";
}

// Each bar lasts 256 pips and is divided by its own number of cells. The kick's first bar has 8
// cells of 32, so the 9 in cell 4 falls at 128; its second has 6 cells of 256/3 / 2, so the 3 in
// cell 3 falls at 256 + 128.
TEST(ScoreReader, GridSwingTupletAndExactTimes) {
    const gen::Score s = parse_score(kHeader +
                                         "swing hat 16/3\n"
                                         "kick | X... 9... | X.. 3.. |   # a bar of 8 cells, then of 6\n"
                                         "hat  | .4.. ... | ..5. |\n"
                                         "tuplet kick 448 64 7 . 5\n"
                                         "at hat 341+1/3 X\n",
                                     "test.txt");
    EXPECT_EQ(s.bars, 2);
    EXPECT_EQ(s.period, 512);
    ASSERT_EQ(s.lanes.size(), 2u);
    const gen::Lane& kick = s.lanes[0];
    EXPECT_EQ(kick.group, Group::kick);
    // The tuplet splits 64 pips from 448 into three slots. The middle one is a rest, so its second
    // note starts two thirds in, at 448 + 128/3. Times are compared as fractions, so no rounding
    // can hide an error.
    const gen::Rational want_kick[] = {make_rational(0, 1),        make_rational(128, 1),
                                       make_rational(256, 1),      make_rational(256 + 128, 1),
                                       make_rational(448, 1),      make_rational(448 * 3 + 128, 3)};
    // A digit is its own level and X stands for 10.
    const int want_level[] = {10, 9, 10, 3, 7, 5};
    ASSERT_EQ(kick.notes.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_TRUE(kick.notes[k].time == want_kick[k]) << k;
        EXPECT_EQ(kick.notes[k].level, want_level[k]) << k;
    }
    // Velocity is the level in tenths.
    EXPECT_EQ(kick.notes[1].velocity(), 0.9);
    const gen::Lane& hat = s.lanes[1];
    EXPECT_EQ(hat.group, Group::hat);
    ASSERT_EQ(hat.notes.size(), 3u);
    // Odd cells swing: cell 1 of a 7-cell bar is 256/7 late by 16/3; cell 2 of a 4-cell bar is even.
    EXPECT_TRUE(hat.notes[0].time == make_rational(256, 7) + make_rational(16, 3));
    // Although written last, this note comes second because a lane's notes are in order of time.
    // It also stays exactly where it was put, without the hat's swing.
    EXPECT_TRUE(hat.notes[1].time == make_rational(1024, 3));  // the 'at' note, 341 1/3
    EXPECT_EQ(hat.notes[1].level, 10);
    EXPECT_TRUE(hat.notes[2].time == make_rational(256 + 128, 1));
    EXPECT_EQ(hat.notes[2].level, 5);
}

// The line counts from 1 and is the one the message must name, which need not be the line that was
// added.
struct Malformed {
    const char* what;
    std::string text;
    int line;
    const char* message_part;
};

TEST(ScoreReader, MalformedScoresNameFileAndLine) {
    const Malformed cases[] = {
        {"no bars first", "lane kick kick\n", 1, "must begin with 'bars N'"},
        {"bars out of range", "bars 5\n", 1, "N from 1 to 4"},
        {"bars twice", "bars 1\nbars 2\n", 2, "given once"},
        {"unknown group", "bars 1\nlane kick drum\n", 2, "unknown group 'drum'"},
        {"lane twice", "bars 1\nlane a kick\nlane a hat\n", 3, "declared twice"},
        {"keyword as lane", "bars 1\nlane at kick\n", 2, "bad lane name"},
        {"unknown statement", kHeader + "kik | X... |\n", 5, "unknown statement 'kik'"},
        {"unclosed bar", kHeader + "kick | X... X...\n", 5, "closed by '|'"},
        {"bad cell", kHeader + "kick | X..o | X... |\n", 5, "bad velocity 'o'"},
        {"zero velocity", kHeader + "kick | X..0 | X... |\n", 5, "bad velocity '0'"},
        {"too many bars", kHeader + "kick | X... | X... | X... |\n", 5, "more than 2 bars"},
        {"too few bars", kHeader + "kick | X... |\nhat | ..5. | ..5. |\n", 3, "1 grid bars of 2"},
        {"empty bar", kHeader + "kick | X... || X... |\n", 5, "empty bar"},
        {"time beyond loop", kBody + "at kick 512 X\n", 7, "beyond the loop"},
        {"bad time", kBody + "at kick 1/0 X\n", 7, "bad time '1/0'"},
        {"negative time", kBody + "at kick -3 X\n", 7, "bad time '-3'"},
        {"fraction after plus", kBody + "at kick 3+4 X\n", 7, "after '+' comes a fraction"},
        {"unknown lane", kBody + "at snare 0 X\n", 7, "no lane named 'snare'"},
        {"two notes at one time", kBody + "at kick 256 5\n", 7, "at one time"},
        {"tuplet beyond loop", kBody + "tuplet hat 480 64 5 5 5\n", 7, "beyond the loop"},
        {"swing too long", kBody + "swing hat 64\n", 7, "shorter than its grid step"},
        {"lane without notes", kHeader + "kick | X... | X... |\n", 4, "lane 'hat' has no notes"},
        {"non-ASCII", kBody + "# caf\xc3\xa9\n", 7, "printable ASCII"},
        {"control character", kBody + "at kick 5\x01 X\n", 7, "printable ASCII"},
    };
    for (const Malformed& c : cases) {
        const std::string message = failure(c.text);
        const std::string where = "test.txt:" + std::to_string(c.line) + ": ";
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(message.rfind(where, 0), 0u) << c.what << ": got '" << message << "'";
        EXPECT_NE(message.find(c.message_part), std::string::npos) << c.what << ": got '" << message << "'";
    }
}

}  // namespace
