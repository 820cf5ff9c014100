// Uses the installed library: by name through the catalogue, and directly
// through a collection header.
#include <cstdio>
#include <stdexcept>

#include <velmora/catalogue.hpp>
#include <velmora/collections/initial.hpp>
#include <velmora/rudiments.hpp>

int main() {
    std::printf("%zu built-in patterns\n", velmora::catalogue().size());

    for (int pip = 0; pip < velmora::PIPS_PER_BEAT; pip += 16) {
        const velmora::Offset3 o = velmora::sample("figure_eight", pip);
        std::printf("figure_eight @ %2d: (%+.3f, %+.3f, %+.3f)\n", pip, o.x, o.y, o.z);
    }

    // A collection header gives the table and sampler without the name lookup.
    const velmora::Offset3 direct = velmora_initial::sample_lfo_breathe(64);
    const velmora::Offset3 named = velmora::sample("lfo_breathe", 64);
    std::printf("lfo_breathe @ 64: %.12f (direct) %.12f (by name)\n", direct.x, named.x);

    try {
        velmora::sample("no_such_pattern", 0);
    } catch (const std::invalid_argument& e) {
        std::printf("%s\n", e.what());
    }
    return direct.x == named.x && velmora::bounce(32).x == 1.0 ? 0 : 1;
}
