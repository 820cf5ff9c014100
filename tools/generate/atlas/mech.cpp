// Mechanism studies (mech_): crank, cam, yoke and linkage traces over one
// revolution of theta per 512-pip cycle, peak-normalised to 0.82.
#include "families.hpp"

namespace gen {
namespace {

constexpr int kPeriod = 512;
// Appended straight to each label, so it brings its own semicolon and the labels end without
// punctuation.
const std::string kFrame = "; an original kinematic-style position study, not an engineering simulation.";

using Trace = Row (*)(double theta);

struct Mechanism {
    const char* name;
    const char* label;
    // 3 for the traces that fill the third component, 2 for those that leave it at zero; keep it
    // in step with the function.
    int dimensions;
    // Must repeat after 2 pi so that the table closes on itself, hence only whole multiples of
    // theta and sines or cosines of it.
    Trace trace;
};

// Slider position for a crank of radius 1 and a rod of length 2, less the rod length. It runs from
// 1 at theta = 0 to -1 at pi, but reads sqrt(3) - 2 = -0.27 at pi / 2, so the stroke is lopsided.
Row piston_short(double th) {
    const double s = std::sin(th);
    return {std::cos(th) + std::sqrt(4.0 - s * s) - 2.0, 0.3 * s, 0.0};
}

Row piston_long(double th) {
    const double s = std::sin(th);
    return {std::cos(th) + std::sqrt(16.0 - s * s) - 4.0, 0.25 * std::sin(2.0 * th), 0.0};
}

Row offset_crank(double th) {
    const double s = std::sin(th);
    // Peaks at 1.6, so the root below stays real: 9 - 2.56 = 6.44.
    const double lift = s + 0.6;
    return {std::cos(th) + std::sqrt(9.0 - lift * lift) - 2.8, 0.35 * s, 0.0};
}

Row scotch_yoke(double th) {
    return {std::cos(th), 0.35 * std::sin(th) + 0.18 * std::sin(3.0 * th), 0.0};
}

// The phase speed is 1 + 0.72 cos theta, from 1.72 at theta = 0 down to 0.28 at pi. A factor of 1
// or more would make the phase stop or run backwards.
Row whitworth(double th) {
    return {std::sin(th + 0.72 * std::sin(th)), 0.4 * std::cos(th), 0.0};
}

// The second component is the polar radius of an ellipse with half-axes 1 and 0.5, lowered by
// 0.65: 0.35 at theta = 0, -0.15 at pi / 2.
Row elliptic_cam(double th) {
    const double c = std::cos(th);
    const double s = std::sin(th);
    return {0.3 * s, 1.0 / std::sqrt(c * c + 4.0 * (s * s)) - 0.65, 0.0};
}

Row two_lobe_cam(double th) {
    return {0.3 * std::sin(th), 0.2 * std::cos(th) + 0.55 * std::cos(2.0 * th), 0.0};
}

Row three_lobe_cam(double th) {
    return {0.125 * std::sin(th), 0.1 * std::cos(th) + 0.5 * std::cos(3.0 * th), 0.0};
}

Row escapement(double th) {
    return {std::tanh(3.0 * std::sin(th)), 0.1 * std::sin(th) + 0.35 * std::cos(2.0 * th), 0.0};
}

Row paddle(double th) {
    return {std::cos(th) + 0.23 * std::cos(4.0 * th), std::sin(th) + 0.23 * std::sin(4.0 * th), 0.0};
}

Row wobble_plate(double th) {
    return {std::cos(th), 0.35 * std::sin(th), 0.5 * std::sin(2.0 * th + 0.3)};
}

// A point on a unit arc swinging 0.9 rad each way. The sin(2 theta) term has opposite signs at
// theta and pi - theta, which parts the outward and return strokes.
Row rocking_beam(double th) {
    const double a = 0.9 * std::sin(th);
    return {std::sin(a), 1.0 - std::cos(a) + 0.1 * std::sin(2.0 * th), 0.0};
}

// The second crank turns backwards at three times the speed, so the radius swings between 0.65 and
// 1.35 four times per revolution.
Row coupled_cranks(double th) {
    return {std::cos(th) + 0.35 * std::cos(3.0 * th + 0.6), std::sin(th) - 0.35 * std::sin(3.0 * th + 0.6),
            0.0};
}

Row crank_rocker(double th) {
    return {std::cos(th), 0.6 * std::atan(2.0 * std::sin(th)), 0.15 * std::cos(3.0 * th)};
}

Row piston_balance(double th) {
    return {std::cos(th), 0.5 * std::sin(2.0 * th), 0.25 * std::sin(th)};
}

Row cam_return(double th) {
    return {std::sin(th + 0.8 * std::sin(th)), 0.4 * std::cos(2.0 * th + 0.3 * std::sin(th)), 0.0};
}

// Listing order.
const Mechanism kMechanisms[] = {
    {"mech_piston_short", "Short-rod piston", 2, piston_short},
    {"mech_piston_long", "Long-rod piston", 2, piston_long},
    {"mech_offset_crank", "Offset crank", 2, offset_crank},
    {"mech_scotch_yoke", "Yoke with rocking linkage", 2, scotch_yoke},
    {"mech_whitworth", "Quick-return linkage study", 2, whitworth},
    {"mech_elliptic_cam", "Elliptic cam follower", 2, elliptic_cam},
    {"mech_two_lobe_cam", "Two-lobe cam follower", 2, two_lobe_cam},
    {"mech_three_lobe_cam", "Three-lobe cam follower", 2, three_lobe_cam},
    {"mech_escapement", "Soft escapement study", 2, escapement},
    {"mech_paddle", "Paddle-wheel tip", 2, paddle},
    {"mech_wobble_plate", "Wobble-plate trace", 3, wobble_plate},
    {"mech_rocking_beam", "Rocking beam", 2, rocking_beam},
    {"mech_coupled_cranks", "Coupled cranks", 2, coupled_cranks},
    {"mech_crank_rocker", "Crank and rocker study", 3, crank_rocker},
    {"mech_piston_balance", "Piston and balance mass", 3, piston_balance},
    {"mech_cam_return", "Cam rise and return", 2, cam_return},
};

}  // namespace

void mech_family(Collection& c) {
    for (const Mechanism& m : kMechanisms) {
        const Trace trace = m.trace;
        Pattern p = make_pattern(m.name, std::string(m.label) + kFrame, kPeriod, m.dimensions, [trace](int i) {
            const double t = static_cast<double>(i) / kPeriod;
            const double theta = two_pi * t;
            return trace(theta);
        });
        normalise_peak(p.rows, 0.82);
        c.patterns.push_back(std::move(p));
    }
}

}  // namespace gen
