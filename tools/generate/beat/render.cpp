// A style rendered by an archetype, the same way for the club and dancefloor
// collections: the pattern, its rows by the archetype's rule and the checks
// that hold every rendering to its archetype.
#include <algorithm>
#include <cmath>

#include "beat/archetypes.hpp"

namespace gen {

// Rounding keeps order and sign, so the stored peak is the raw peak rounded.
std::array<double, 3> axis_peaks(const Rows& rows) {
    std::array<double, 3> peak{0.0, 0.0, 0.0};
    for (const Row& r : rows) {
        for (std::size_t a = 0; a < 3; ++a) {
            peak[a] = std::max(peak[a], std::fabs(r[a]));
        }
    }
    for (double& p : peak) {
        p = round12(p);
    }
    return peak;
}

Drums style_drums(const Style& style, const ScoreBook& scores) {
    const Score& score = scores.at(style.key);
    require(score.period == style.period, score.file + ": " + std::to_string(score.bars) + " bars make " +
                                              std::to_string(score.period) + " pips; style " + style.key +
                                              " loops over " + std::to_string(style.period));
    return drums_of(score);
}

Pattern render(const Style& style, const Drums& drums, const Archetype& arch, std::string description,
               int dimensions) {
    Pattern p;
    p.name = std::string("beat_") + style.key + "_" + arch.key;
    p.description = std::move(description);
    p.period = style.period;
    p.dimensions = dimensions;
    p.rows = arch.rule(drums);
    const std::string where = "pattern " + p.name + ": ";
    require(static_cast<int>(p.rows.size()) == p.period, where + "row count differs from the period");

    // A flat table other than the bare-pulse bounce moves on x somewhere.
    if (p.dimensions == 2) {
        bool moves_x = false;
        for (int i = 0; i < p.period && !moves_x; ++i) {
            moves_x = stored(p, i, 0) != 0.0;
        }
        const bool y_alone = p.name == "beat_four_floor_bounce";
        require(moves_x != y_alone, where + (y_alone ? "must move on y alone" : "must move on x somewhere"));
    }

    const std::array<double, 3> peak = axis_peaks(p.rows);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const PeakRange& r = arch.peak[axis];
        require(peak[axis] >= r.low && peak[axis] <= r.high,
                where + "peak |" + "xyz"[axis] + "| " + text12(peak[axis]) + " lies outside " + arch.key +
                    "'s range " + text12(r.low) + " to " + text12(r.high));
    }
    return p;
}

}  // namespace gen
