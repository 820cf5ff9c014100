// Motion archetypes: each turns a style's drums into the rows of one loop by
// one rule, the same for every style. A file per archetype states its rule.
#pragma once

#include <array>
#include <vector>

#include "beat/drums.hpp"

namespace gen {

// Range of a table's peak magnitude on one axis, over the styles rendered.
struct PeakRange {
    double low;
    double high;
};

struct Archetype {
    const char* key;       // motion key of the pattern name
    const char* sentence;  // the club motion sentence
    Rows (*rule)(const Drums&);
    std::array<PeakRange, 3> peak;  // x, y, z
};

Rows bounce_rows(const Drums& d);
Rows step_rows(const Drums& d);
Rows orbit_rows(const Drums& d);
Rows glide_rows(const Drums& d);

// bounce, step, orbit, glide, in motion-key order.
const std::vector<Archetype>& club_archetypes();

// Peak magnitude of each axis over the rows.
std::array<double, 3> axis_peaks(const Rows& rows);

}  // namespace gen
