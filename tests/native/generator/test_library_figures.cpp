// The figures check over the whole library: a library whose tables, periods,
// axis use, name index and extremes all agree with the library's figures
// passes, and one stored value just beyond an axis bound stops the build with
// a message naming the pattern, the axis and the bounds.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "blocks.hpp"
#include "checks.hpp"

namespace {

using gen::Collection;
using gen::Pattern;
using gen::Row;

struct Figures {
    const char* key;
    std::map<int, int> periods;  // period: tables
    std::array<int, 3> dims;     // tables of dimensions 1, 2, 3
};

// The library's own figures: six collections, 1716 tables, 1,022,912 rows.
const std::vector<Figures> kFigures = {
    {"initial", {{256, 22}, {512, 6}}, {12, 16, 0}},
    {"expansion", {{256, 3}, {448, 1}, {512, 17}, {1024, 3}}, {1, 20, 3}},
    {"atlas", {{160, 3}, {224, 5}, {288, 4}, {320, 3}, {352, 5}, {384, 2}, {416, 4}, {448, 1}, {480, 1},
               {512, 144}, {544, 1}, {608, 1}, {640, 1}, {768, 1}, {1024, 80}}, {16, 168, 72}},
    {"continuum", {{288, 1}, {320, 1}, {352, 1}, {384, 2}, {416, 2}, {448, 4}, {480, 4}, {512, 129}, {1024, 176}},
     {0, 68, 252}},
    {"club", {{256, 4}, {512, 124}, {768, 4}, {1024, 12}}, {0, 45, 99}},
    {"dancefloor", {{256, 12}, {512, 884}, {768, 12}, {1024, 36}}, {0, 4, 940}},
};

// Library-wide bounds of x, y and z.
constexpr double kLow[3] = {-0.85586587211, -0.92, -0.819999514101};
constexpr double kHigh[3] = {1.0, 0.85, 0.92};

// The ends of the sorted name index.
const char* const kFirstNames[3] = {"accent_walk_10_3", "accent_walk_11_2", "accent_walk_11_3"};
const char* const kLastNames[3] = {"weave_5_7", "weave_5_8", "weave_5_9"};

// The dancefloor tables that carry the extremes the figures name.
const char* const kDive = "beat_bassline_dive";
const char* const kRicochets[3] = {"beat_techno_drive_ricochet", "beat_house_shuffle_ricochet",
                                   "beat_house_jack_ricochet"};

// A library that passes the figures check: every table moves a little on x
// in row 0, except 18 of dimensions 2 that move on y alone; the six names at
// the ends of the index, and the extremes, are where the figures want them.
std::vector<Collection> library() {
    std::vector<Collection> all;
    int serial = 0;
    int y_alone = 0;
    for (const Figures& f : kFigures) {
        Collection c{f.key, std::string("velmora_") + f.key, {}};
        int index = 0;
        for (const auto& [period, count] : f.periods) {
            for (int k = 0; k < count; ++k, ++index) {
                Pattern p;
                p.name = "library_table_" + std::to_string(1000 + serial++);
                p.description = "A table that stands in for one of the library.";
                p.period = period;
                p.dimensions = index < f.dims[0] ? 1 : index < f.dims[0] + f.dims[1] ? 2 : 3;
                p.rows.assign(static_cast<std::size_t>(period), Row{0.0, 0.0, 0.0});
                if (p.dimensions == 2 && y_alone < 18) {
                    p.rows[1][1] = 0.25;
                    ++y_alone;
                } else {
                    p.rows[0][0] = 0.25;
                }
                c.patterns.push_back(std::move(p));
            }
        }
        all.push_back(std::move(c));
    }
    // The name index's ends, on tables of the initial collection.
    std::vector<Pattern>& initial = all.front().patterns;
    for (int k = 0; k < 3; ++k) {
        initial[static_cast<std::size_t>(k)].name = kFirstNames[k];
        initial[static_cast<std::size_t>(3 + k)].name = kLastNames[k];
    }
    // Extremes on tables of dimensions 3 at the end of the dancefloor.
    std::vector<Pattern>& dancefloor = all.back().patterns;
    Pattern& dive = dancefloor[dancefloor.size() - 1];
    dive.name = kDive;
    dive.rows[2] = Row{kLow[0], 0.0, kHigh[2]};
    for (int k = 0; k < 3; ++k) {
        Pattern& p = dancefloor[dancefloor.size() - 2 - static_cast<std::size_t>(k)];
        p.name = kRicochets[k];
        p.rows[3][1] = kLow[1];
    }
    Pattern& rest = dancefloor[dancefloor.size() - 5];
    rest.rows[4] = Row{kHigh[0], kHigh[1], kLow[2]};
    return all;
}

std::string failure(const std::vector<Collection>& all) {
    try {
        gen::check_library(all);
    } catch (const gen::GenerationError& e) {
        return e.what();
    }
    return "";
}

TEST(LibraryFigures, ALibraryOnItsFiguresPasses) { EXPECT_EQ(failure(library()), ""); }

struct Beyond {
    int axis;
    bool high;
};

TEST(LibraryFigures, AValueJustBeyondAnAxisBoundNamesThePattern) {
    // One unit of the twelfth decimal beyond each bound, in an ordinary table
    // of dimensions 3 of the expansion collection (early in the library, so
    // that the check stops soon).
    const Beyond cases[] = {{0, false}, {0, true}, {1, false}, {1, true}, {2, false}, {2, true}};
    for (const Beyond& b : cases) {
        std::vector<Collection> all = library();
        Pattern& p = all[1].patterns.back();
        ASSERT_EQ(p.dimensions, 3);
        const double bound = b.high ? kHigh[b.axis] : kLow[b.axis];
        p.rows[7][static_cast<std::size_t>(b.axis)] = b.high ? bound + 1e-12 : bound - 1e-12;
        const std::string axis(1, "xyz"[b.axis]);
        const std::string which = axis + (b.high ? " above " : " below ") + gen::text12(bound);
        const std::string message = failure(all);
        EXPECT_EQ(message.rfind("pattern " + p.name + ": " + axis + " = ", 0), 0u) << which << ": got '" << message
                                                                                   << "'";
        EXPECT_NE(message.find("lies outside " + gen::text12(kLow[b.axis]) + " to " + gen::text12(kHigh[b.axis])),
                  std::string::npos)
            << which << ": got '" << message << "'";
    }
}

}  // namespace
