#include "families.hpp"

// Not built yet: adds only the first pattern.
namespace gen {

void lfo_initial(Collection& c) {
    c.patterns.push_back(make_pattern("lfo_breathe",
        "A four-beat, single-axis sine. The quiet reference for judging busier shapes.", 256, 1,
        [](int i) { return Row{0.8 * std::sin(two_pi * i / 256), 0.0, 0.0}; }));
}
void lfo_expansion(Collection&) {}

}  // namespace gen
