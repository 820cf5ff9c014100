// Figures of the whole library, checked once every collection is built: the
// table count, rows and bytes, the periods, the collections' shares, the axis
// use, the order of the name index and the extremes of each axis.
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>

#include "checks.hpp"

namespace gen {
namespace {

using Counts = std::map<int, int>;

// For each collection the counts in periods and the counts in dims must both add up to patterns:
// initial has 22 + 6 = 28 by period and 12 + 16 + 0 = 28 by dimension. Adding or removing a table
// therefore changes all three fields.
struct CollectionFigures {
    const char* key;
    int patterns;
    Counts periods;
    std::array<int, 3> dims;  // tables of dimensions 1, 2, 3
};

// The entries stand in the order in which the collections are passed to check_library, which pairs
// the two lists by index and then compares the keys.
const std::vector<CollectionFigures>& collection_figures() {
    static const std::vector<CollectionFigures> figures = {
        {"initial", 28, {{256, 22}, {512, 6}}, {12, 16, 0}},
        {"expansion", 24, {{256, 3}, {448, 1}, {512, 17}, {1024, 3}}, {1, 20, 3}},
        {"atlas", 256, {{160, 3}, {224, 5}, {288, 4}, {320, 3}, {352, 5}, {384, 2}, {416, 4}, {448, 1}, {480, 1},
                        {512, 144}, {544, 1}, {608, 1}, {640, 1}, {768, 1}, {1024, 80}}, {16, 168, 72}},
        {"continuum", 320, {{288, 1}, {320, 1}, {352, 1}, {384, 2}, {416, 2}, {448, 4}, {480, 4}, {512, 129},
                            {1024, 176}}, {0, 68, 252}},
        {"club", 144, {{256, 4}, {512, 124}, {768, 4}, {1024, 12}}, {0, 45, 99}},
        {"dancefloor", 944, {{256, 12}, {512, 884}, {768, 12}, {1024, 36}}, {0, 4, 940}},
    };
    return figures;
}

// Sums of the per-collection counts above, so both must be edited together: period 512 is 6 + 17 +
// 144 + 129 + 124 + 884 = 1304.
const Counts kPeriods = {{160, 3},   {224, 5}, {256, 41}, {288, 5}, {320, 4}, {352, 6},  {384, 4},  {416, 6},
                         {448, 6},   {480, 5}, {512, 1304}, {544, 1}, {608, 1}, {640, 1}, {768, 17}, {1024, 307}};

// Library-wide bounds of x, y and z, each reached by some table.
const std::array<std::array<double, 2>, 3> kBounds = {{{-0.85586587211, 1.0}, {-0.92, 0.85}, {-0.819999514101, 0.92}}};

}  // namespace

// Works in two passes: the first tallies each collection against its own figures and adds up the
// library totals, the second scans every value for the extremes.
void check_library(const std::vector<Collection>& all) {
    const auto& figures = collection_figures();
    // Must come first, because the loop below indexes figures by collection number.
    require(all.size() == figures.size(), "library: six collections expected");
    std::size_t tables = 0;
    long rows = 0;
    Counts periods;
    int y_alone = 0;
    std::vector<std::string> names;
    for (std::size_t c = 0; c < all.size(); ++c) {
        const Collection& col = all[c];
        const CollectionFigures& f = figures[c];
        require(col.key == f.key, "library: collection " + std::to_string(c) + " must be " + f.key);
        require(static_cast<int>(col.patterns.size()) == f.patterns,
                "library: " + col.key + " holds " + std::to_string(col.patterns.size()) + " patterns, not " +
                    std::to_string(f.patterns));
        Counts own;
        std::array<int, 3> dims{0, 0, 0};
        long own_rows = 0;
        for (const Pattern& p : col.patterns) {
            // A missing key starts at 0, so a period absent from the figures adds an entry and
            // makes the map comparison fail even if the totals agree.
            ++own[p.period];
            ++periods[p.period];
            // Dimensions 1 to 3 map to indices 0 to 2; any other value would fall outside the
            // array.
            ++dims[static_cast<std::size_t>(p.dimensions - 1)];
            // Rows are counted from the declared period, not from the size of p.rows.
            own_rows += p.period;
            names.push_back(p.name);
            // Counts two-dimensional tables whose x is exactly 0 in every row; a single nonzero x
            // excludes the table.
            if (p.dimensions == 2 &&
                std::all_of(p.rows.begin(), p.rows.end(), [](const Row& r) { return r[0] == 0.0; })) {
                ++y_alone;
            }
        }
        // The expected rows follow from the period counts: initial gives 22 x 256 + 6 x 512 =
        // 8704.
        long want_rows = 0;
        for (const auto& [period, count] : f.periods) {
            want_rows += static_cast<long>(period) * count;
        }
        require(own == f.periods, "library: periods of " + col.key + " differ from its figures");
        require(own_rows == want_rows, "library: " + col.key + " holds " + std::to_string(own_rows) + " rows, not " +
                                           std::to_string(want_rows));
        require(dims == f.dims, "library: dimensions of " + col.key + " differ from its figures");
        tables += col.patterns.size();
        rows += own_rows;
    }
    require(tables == 1716, "library: 1716 tables expected, has " + std::to_string(tables));
    require(rows == 1022912 && rows * 24 == 24549888,
            "library: 1,022,912 rows (24,549,888 bytes) expected, has " + std::to_string(rows));
    require(periods == kPeriods, "library: the period distribution differs from its figures");
    require(y_alone == 18, "library: 18 tables of dimensions 2 move on y alone, not " + std::to_string(y_alone));

    // Plain string order, not numeric, which is why accent_walk_10_3 comes ahead of any name
    // starting with accent_walk_2.
    std::sort(names.begin(), names.end());
    // The size test stands first so that the indices counted from the end cannot wrap below zero.
    require(names.size() >= 6 && names[0] == "accent_walk_10_3" && names[1] == "accent_walk_11_2" &&
                names[2] == "accent_walk_11_3" && names[names.size() - 3] == "weave_5_7" &&
                names[names.size() - 2] == "weave_5_8" && names.back() == "weave_5_9",
            "library: the name index must run from accent_walk_10_3, accent_walk_11_2, accent_walk_11_3 to "
            "weave_5_7, weave_5_8, weave_5_9");

    // Extremes: no stored value beyond the bounds, each bound reached.
    std::array<std::array<std::set<std::string>, 2>, 3> reached;
    for (const Collection& col : all) {
        for (const Pattern& p : col.patterns) {
            for (const Row& r : p.rows) {
                for (std::size_t a = 0; a < 3; ++a) {
                    // The message is built only for a value out of bounds: a million rows pass.
                    const bool inside = r[a] >= kBounds[a][0] && r[a] <= kBounds[a][1];
                    // A NaN fails both comparisons, so it is reported here too.
                    if (!inside) {
                        require(false, "pattern " + p.name + ": " + "xyz"[a] + " = " + text12(r[a]) +
                                           " lies outside " + text12(kBounds[a][0]) + " to " +
                                           text12(kBounds[a][1]));
                    }
                    for (std::size_t side = 0; side < 2; ++side) {
                        // Exact equality is intended: a value that differs from the bound in its
                        // last bit does not count as reaching it.
                        if (r[a] == kBounds[a][side]) {
                            // A set keeps one entry per table however many of its rows touch the
                            // bound; the collection key in front lets the checks below tell
                            // collections apart.
                            reached[a][side].insert(col.key + ":" + p.name);
                        }
                    }
                }
            }
        }
    }
    for (std::size_t a = 0; a < 3; ++a) {
        for (std::size_t side = 0; side < 2; ++side) {
            require(!reached[a][side].empty(), std::string("library: no table reaches ") + "xyz"[a] + " = " +
                                                   text12(kBounds[a][side]));
        }
    }
    // rfind with position 0 matches only at the start of the string, making this a prefix test.
    require(std::any_of(reached[0][0].begin(), reached[0][0].end(),
                        [](const std::string& s) { return s.rfind("dancefloor:", 0) == 0; }),
            "library: x = -0.85586587211 must be reached by a dancefloor table");
    // Compares the whole set, so a second table touching 0.92 fails as surely as this one missing
    // it.
    require(reached[2][1] == std::set<std::string>{"dancefloor:beat_bassline_dive"},
            "library: z = 0.92 must be reached by beat_bassline_dive alone");
    // Unlike the z check, other tables may reach y = -0.92 as well.
    for (const char* name : {"beat_techno_drive_ricochet", "beat_house_shuffle_ricochet", "beat_house_jack_ricochet"}) {
        require(reached[1][0].count(std::string("dancefloor:") + name) == 1,
                std::string("pattern ") + name + ": must reach y = -0.92");
    }
}

}  // namespace gen
