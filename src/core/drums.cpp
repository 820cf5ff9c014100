// The seven drum rudiments: constant stroke lists rendered by one envelope
// (rudiment_rules.hpp, shared with the kit's fractional reading), at the
// pip's place in the cycle.
#include <velmora/rudiments.hpp>

#include "rudiment_rules.hpp"

namespace velmora {
namespace {

inline double reduced(int pip, int period) noexcept { return static_cast<double>(wrap_pip(pip, period)); }

}  // namespace

Offset3 single_stroke_roll(int pip) noexcept { return rules::single_stroke_roll(reduced(pip, 64)); }
Offset3 double_stroke_roll(int pip) noexcept { return rules::double_stroke_roll(reduced(pip, 64)); }
Offset3 multiple_bounce_roll(int pip) noexcept { return rules::multiple_bounce_roll(reduced(pip, 64)); }
Offset3 single_paradiddle(int pip) noexcept { return rules::single_paradiddle(reduced(pip, 128)); }
Offset3 flam(int pip) noexcept { return rules::flam(reduced(pip, 64)); }
Offset3 drag(int pip) noexcept { return rules::drag(reduced(pip, 64)); }
Offset3 five_stroke_roll(int pip) noexcept { return rules::five_stroke_roll(reduced(pip, 128)); }

}  // namespace velmora
