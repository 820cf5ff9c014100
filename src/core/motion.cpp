// The eight motion rudiments: each pip reduced by its period and handed to
// the rule it names (rudiment_rules.hpp), the same one the kit reads at
// fractional pips. The clay background's rows are that rule at the whole pips
// of its period, computed once when the library is loaded.
#include <velmora/rudiments.hpp>

#include <array>

#include "rudiment_rules.hpp"

namespace velmora {
namespace {

// Filled once by a static initialiser when the library is loaded; read-only afterwards.
struct ClayTable {
    std::array<Offset3, rules::kClayPeriod> rows{};

    ClayTable() {
        for (int i = 0; i < rules::kClayPeriod; ++i) {
            rows[static_cast<std::size_t>(i)] = rules::clay_background(static_cast<double>(i));
        }
    }
};

const ClayTable clay_table;

inline double reduced(int pip, int period) noexcept { return static_cast<double>(wrap_pip(pip, period)); }

}  // namespace

Offset3 bounce(int pip) noexcept { return rules::bounce(reduced(pip, 64)); }
Offset3 sway(int pip) noexcept { return rules::sway(reduced(pip, 128)); }
Offset3 circle(int pip) noexcept { return rules::circle(reduced(pip, 64)); }
Offset3 figure_eight(int pip) noexcept { return rules::figure_eight(reduced(pip, 128)); }
Offset3 step_touch(int pip) noexcept { return rules::step_touch(reduced(pip, 128)); }
Offset3 box_step(int pip) noexcept { return rules::box_step(reduced(pip, 256)); }
Offset3 helix(int pip) noexcept { return rules::helix(reduced(pip, 256)); }

Offset3 clay_background(int pip) noexcept {
    return clay_table.rows[static_cast<std::size_t>(wrap_pip(pip, rules::kClayPeriod))];
}

}  // namespace velmora
