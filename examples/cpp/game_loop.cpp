// A fixed-step game loop driven by a clock: every frame turns its time into a
// pip at the song's tempo and moves three sprites by looping patterns.
//
//   velmora_game_loop [frames] [fps] [bpm]     (defaults: 96 frames, 60 fps, 120 bpm)
//
// The loop is simulated (no sleeping), so the run is quick and the output is
// the same every time; a real game passes its frame clock instead.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <velmora/catalogue.hpp>
#include <velmora/collections/expansion.hpp>
#include <velmora/rudiments.hpp>

namespace {

struct Sprite {
    const char* pattern;
    double home_x, home_y, home_z;
    double reach;  // world units per unit of offset
};

// Seconds to pips at a tempo; a half pip rounds away from zero (std::round),
// the same rule as velmora_kit.timing in Python.
std::int32_t pip_at(double seconds, double bpm) {
    return static_cast<std::int32_t>(std::round(seconds * bpm * velmora::PIPS_PER_BEAT / 60.0));
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 96;
    const double fps = argc > 2 ? std::atof(argv[2]) : 60.0;
    const double bpm = argc > 3 ? std::atof(argv[3]) : 120.0;
    if (frames < 0 || !(fps > 0.0) || !(bpm > 0.0)) {
        std::fprintf(stderr, "usage: velmora_game_loop [frames >= 0] [fps > 0] [bpm > 0]\n");
        return 2;
    }

    const Sprite sprites[] = {
        {"bounce", 0.0, 0.0, 0.0, 0.5},
        {"figure_eight", 4.0, 1.0, 0.0, 1.5},
        {"path_torus_knot", -4.0, 1.0, 2.0, 1.0},
    };

    const double dt = 1.0 / fps;
    double clock = 0.0;
    std::int32_t last_step = -1;
    for (int frame = 0; frame < frames; ++frame, clock = frame * dt) {
        const std::int32_t pip = pip_at(clock, bpm);
        // Print the first frame of every quarter beat, and the last frame.
        const std::int32_t step = pip / (velmora::PIPS_PER_BEAT / 4);
        if (step == last_step && frame + 1 != frames) {
            continue;
        }
        last_step = step;
        std::printf("frame %4d  t=%7.4fs  pip %5d  beat %3d", frame, clock, pip, pip / velmora::PIPS_PER_BEAT + 1);
        for (const Sprite& s : sprites) {
            const velmora::Offset3 o = velmora::sample(s.pattern, pip);
            std::printf("  %s=(%+.2f %+.2f %+.2f)", s.pattern, s.home_x + s.reach * o.x,
                        s.home_y + s.reach * o.y, s.home_z + s.reach * o.z);
        }
        std::printf("\n");
    }

    // The same pattern through its collection header, without the name lookup.
    const std::int32_t pip = pip_at(clock, bpm);
    const velmora::Offset3 direct = velmora_expansion::sample_path_torus_knot(pip);
    const velmora::Offset3 named = velmora::sample("path_torus_knot", pip);
    return direct.x == named.x && direct.y == named.y && direct.z == named.z ? 0 : 1;
}
