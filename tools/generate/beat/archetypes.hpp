// Motion archetypes: each turns a style's drums into the rows of one loop by
// one rule, the same for every style. A file per archetype states its rule;
// render.cpp makes and checks the pattern of a style by an archetype.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "beat/drums.hpp"
#include "beat/styles.hpp"

namespace gen {

// Range of a table's peak magnitude on one axis, over the styles rendered.
struct PeakRange {
    double low;
    double high;
};

struct Archetype {
    const char* key;       // motion key of the pattern name
    const char* sentence;  // the motion's sentence (club) or text (dancefloor)
    Rows (*rule)(const Drums&);
    std::array<PeakRange, 3> peak;  // x, y, z
};

Rows bounce_rows(const Drums& d);
Rows step_rows(const Drums& d);
Rows orbit_rows(const Drums& d);
Rows glide_rows(const Drums& d);

Rows surge_rows(const Drums& d);
Rows recoil_rows(const Drums& d);
Rows flutter_rows(const Drums& d);
Rows dive_rows(const Drums& d);
Rows pendulum_rows(const Drums& d);
Rows figure8_rows(const Drums& d);
Rows box_rows(const Drums& d);
Rows corkscrew_rows(const Drums& d);
Rows spiral_rows(const Drums& d);
Rows slalom_rows(const Drums& d);
Rows spring_rows(const Drums& d);
Rows ricochet_rows(const Drums& d);

// bounce, step, orbit, glide, in motion-key order.
const std::vector<Archetype>& club_archetypes();

// surge to ricochet, in motion-key order; `sentence` holds the dancefloor
// motion text.
const std::vector<Archetype>& dancefloor_archetypes();

// Peak magnitude of each axis over the rows, as stored.
std::array<double, 3> axis_peaks(const Rows& rows);

// The drums of a style's score, whose bars must make the style's period.
Drums style_drums(const Style& style, const ScoreBook& scores);

// The pattern beat_<style>_<motion> of the archetype's rows for the drums,
// with the given description and dimensions. Its rows fill the period, a
// table of two dimensions moves on x somewhere (the bare-pulse bounce alone
// keeps to y), and the peak of each axis lies in the archetype's range. That
// the dimensions match the moving axes and that no two tables are alike is
// checked with the whole library.
Pattern render(const Style& style, const Drums& drums, const Archetype& arch, std::string description,
               int dimensions);

}  // namespace gen
