// The groove measures of the beat grid and the floors the generator holds:
// what each ablation takes out of a score, the relative distance, and that
// the floors pass on the real scores and fail, naming what broke, when a
// style is a copy of another or the hats are gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "beat/groove.hpp"
#include "beat/score.hpp"
#include "beat/styles.hpp"
#include "blocks.hpp"

namespace {

using gen::Ablation;
using gen::Group;

// One bar of 16 cells, 16 pips each. The snare has two main strokes (X) and two ghosts (3), the
// hat eight notes and the bass two. Swing delays the odd hat cells by 4 pips, so the hat in cell 3
// sounds at 52 instead of 48. The counts in the ablation test come from this grid.
const std::string kScore =
    "bars 1\n"
    "lane kick  kick\n"
    "lane snare snare\n"
    "lane hat   hat\n"
    "lane bass  bass\n"
    "swing hat 4\n"
    "kick  | X... X... X... X... |\n"
    "snare | .... X..3 .... X.3. |\n"
    "hat   | ..55 ..55 ..55 ..55 |\n"
    "bass  | ..8. .... ..8. .... |\n";

// Adds up all lanes of the group, so a group spread over several lanes is counted as one.
std::size_t notes_of(const gen::Score& s, Group g) {
    std::size_t n = 0;
    for (const gen::Lane& l : s.lanes) {
        n += l.group == g ? l.notes.size() : 0;
    }
    return n;
}

// The hats, bass, ghosts and swing ablations each start from the untouched score, so the count of
// another group shows that nothing else was removed.
TEST(GrooveAblation, EachTakesOutItsGroupOnly) {
    const gen::Score s = gen::parse_score(kScore, "t.txt");
    bool changed = false;
    const gen::Score hats = gen::ablated(s, Ablation::hats, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(notes_of(hats, Group::hat), 0u);
    EXPECT_EQ(notes_of(hats, Group::snare), 4u);
    const gen::Score bass = gen::ablated(s, Ablation::bass, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(notes_of(bass, Group::bass), 0u);
    EXPECT_EQ(notes_of(bass, Group::hat), 8u);
    const gen::Score ghosts = gen::ablated(s, Ablation::ghosts, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(notes_of(ghosts, Group::snare), 2u);  // the two main strokes stay
    const gen::Score straight = gen::ablated(s, Ablation::swing, changed);
    EXPECT_TRUE(changed);
    for (const gen::Lane& l : straight.lanes) {
        for (const gen::Note& n : l.notes) {
            // A straight hat time is a whole number of pips and a multiple of 16; a leftover swing
            // of 4 would give a remainder of 4.
            EXPECT_EQ(n.time.den, 1);
            EXPECT_EQ(n.time.num % 16, 0) << l.name;  // back on the sixteenth cells
        }
    }
    // With no swing left there is nothing to remove, and the flag, still true from the call
    // before, has to be set back to false.
    const gen::Score again = gen::ablated(straight, Ablation::swing, changed);
    EXPECT_FALSE(changed);
}

TEST(GrooveDistance, RelativeToTheTablesOwnSize) {
    const gen::Rows a = {{0.3, 0.0, 0.0}, {0.0, 0.4, 0.0}};
    gen::Rows neg = a;
    for (gen::Row& r : neg) {
        for (double& v : r) {
            v = -v;
        }
    }
    gen::Rows twice = a;
    twice.insert(twice.end(), a.begin(), a.end());
    EXPECT_EQ(gen::relative_distance(a, a), 0.0);
    // The difference between a table and its negative is twice the table, hence 2 once divided by
    // the table's own size.
    EXPECT_DOUBLE_EQ(gen::relative_distance(a, neg), 2.0);
    // A table written out twice is the same motion, so a different row count alone must not add
    // distance.
    EXPECT_EQ(gen::relative_distance(a, twice), 0.0);
}

TEST(GrooveVariants, OnlyTheLabelledPairs) {
    EXPECT_TRUE(gen::variant_pair("amen_no_ghosts", "amen_four_bar"));
    EXPECT_TRUE(gen::variant_pair("son_clave_32", "son_clave_23"));
    EXPECT_TRUE(gen::variant_pair("dembow", "dembow_push"));
    // Both styles belong to an accepted pair, but not to the same one: the pair counts, not the
    // style.
    EXPECT_FALSE(gen::variant_pair("dembow", "son_clave_23"));
    EXPECT_FALSE(gen::variant_pair("house_shuffle", "disco"));
}

// Reads the scores anew on each call, so a test can alter its book without affecting the others.
gen::ScoreBook real_book() { return gen::read_score_book(VELMORA_SCORE_DIR, gen::beat_style_keys()); }

// Naming one floor keeps a deliberately damaged book from being stopped by a different floor
// first.
std::string failure(const gen::ScoreBook& book, gen::GrooveFloor which = gen::GrooveFloor::all) {
    try {
        gen::check_groove(book, which);
    } catch (const gen::GenerationError& e) {
        return e.what();
    }
    return "";
}

TEST(GrooveFloors, HoldOnTheScores) { EXPECT_EQ(failure(real_book()), ""); }

TEST(GrooveFloors, ACopiedScoreIsNamed) {
    gen::ScoreBook book = real_book();
    // at() throws if the source style is missing, so a renamed key cannot quietly copy an empty
    // score.
    book.by_style["disco"] = book.by_style.at("house_classic");
    const std::string what = failure(book);
    EXPECT_NE(what.find("house_classic and disco"), std::string::npos) << what;
}

TEST(GrooveFloors, HatsThatMoveNothingFail) {
    gen::ScoreBook book = real_book();
    for (auto& [style, score] : book.by_style) {
        bool changed = false;
        // The flag is ignored here, as a style without hats may simply stay as it was.
        score = gen::ablated(score, Ablation::hats, changed);
    }
    const std::string what = failure(book, gen::GrooveFloor::hats);
    EXPECT_NE(what.find("removing the hats"), std::string::npos) << what;
}

TEST(GrooveFloors, ASwingThatShowsTooLittleIsNamed) {
    gen::ScoreBook book = real_book();
    // Swing only the last hat of reggae_one_drop: the style still swings, barely.
    gen::Score& s = book.by_style.at("reggae_one_drop");
    for (gen::Lane& l : s.lanes) {
        for (std::size_t k = 0; k < l.notes.size(); ++k) {
            gen::Note& n = l.notes[k];
            // The last note of each lane keeps whatever swing it has; the earlier ones are
            // straightened.
            if (n.swing.num != 0 && k + 1 != l.notes.size()) {
                // A note's time already includes its swing, so this subtracts one fraction from
                // the other: 52 with a swing of 4 goes back to 48. It must run before the swing is
                // cleared below, or nothing would be taken off.
                n.time = gen::make_rational(n.time.num * n.swing.den - n.swing.num * n.time.den,
                                            n.time.den * n.swing.den);
                n.swing = gen::Rational{};
            }
        }
    }
    const std::string what = failure(book, gen::GrooveFloor::swing);
    EXPECT_NE(what.find("removing the swing of reggae_one_drop"), std::string::npos) << what;
}

TEST(GrooveReport, NamesEveryArchetypeAndTheFloors) {
    const std::string report = gen::groove_report(real_book());
    for (const char* key : {"bounce", "glide", "figure8", "ricochet", "amen_four_bar vs amen_no_ghosts",
                            "Longest rest"}) {
        EXPECT_NE(report.find(key), std::string::npos) << key;
    }
    // The report has to be free of this phrase, so the real scores must clear the floors here as
    // well.
    EXPECT_EQ(report.find("under the floor"), std::string::npos);
}

}  // namespace
