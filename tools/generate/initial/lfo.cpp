/*
 * Fills a collection with looping shapes by handing make_pattern a function from pip to three-axis
 * row. Motion comes from closed trigonometric formulas, from lane interpolation through knots, or
 * from pulse_train sums. To join without a jump, a formula must complete whole turns over the
 * cycle and a knot list must end on its starting value. Shapes with exact expectations stay in a
 * local until require has tested them, and are then moved into the collection.
 */
#include "families.hpp"

// The lfo_ family: slow low-frequency shapes. Eight open the initial
// collection and eight the expansion collection. Each rule gives the raw row
// at pip i of a cycle of n pips, with theta = 2 pi i / n; axes a rule leaves
// out stay 0.
namespace gen {
namespace {

// The product two_pi * i comes first, so the division is in floating point; i / n on its own would
// be 0 for every pip of the cycle.
double theta(int i, int n) { return two_pi * i / n; }

// Sum of A * pulse(i, centre, w, n) over the pulses of one axis.
double pulse_train(int i, const std::vector<double>& centres, const std::vector<double>& amplitudes,
                   double w, int n) {
    double sum = 0.0;
    // The loop length comes from centres alone, so amplitudes needs at least as many entries; a
    // shorter list would be read out of bounds.
    for (std::size_t k = 0; k < centres.size(); ++k) {
        sum += amplitudes[k] * pulse(i, centres[k], w, n);
    }
    return sum;
}

// The skewed triangle of lfo_morph over one cycle p in [0, 1): rises from -1
// to 1 over the first 0.23 and falls back over the rest.
double skewed_triangle(double p) {
    // Both branches meet at 1 when p is 0.23, and the fall nears -1 as p nears 1, so repeated
    // cycles join. It crosses 0 at p = 0.115 going up and at p = 0.615 coming down.
    if (p < 0.23) {
        return -1.0 + 2.0 * p / 0.23;
    }
    return 1.0 - 2.0 * (p - 0.23) / 0.77;
}

// The knot at 1024 repeats the value at 0, which closes the loop; change both together. The
// spacing of 128 puts these knots on whole pips.
const std::vector<Knot> kSeededDriftX = {
    {0.0, 0.073681248811},   {128.0, 0.602833500982}, {256.0, 0.380098359734},
    {384.0, 0.787097347851}, {512.0, -0.710648647689}, {640.0, 0.466493500809},
    {768.0, -0.496392090816}, {896.0, -0.57411383677}, {1024.0, 0.073681248811}};
// Five segments of 204.8 pips keep the y turns out of step with the eight x segments. The inner
// knots fall between pips, so no row lands exactly on them.
const std::vector<Knot> kSeededDriftY = {
    {0.0, 0.071011606311},   {204.8, 0.035962627311},  {409.6, 0.396668543632},
    {614.4, -0.609786446646}, {819.2, -0.406132276906}, {1024.0, 0.071011606311}};

}  // namespace

void lfo_initial(Collection& c) {
    Pattern breathe = make_pattern(
        "lfo_breathe", "A four-beat, single-axis sine. The quiet reference for judging busier shapes.",
        256, 1, [](int i) { return Row{0.8 * std::sin(theta(i, 256)), 0.0, 0.0}; });
    // Checks come before the push because std::move leaves the local unusable. The value at pip 1
    // is 0.8 * sin(2 pi / 256) to twelve decimals.
    require(stored(breathe, 1, 0) == 0.019632982818 && stored(breathe, 64, 0) == 0.8 &&
                stored(breathe, 192, 0) == -0.8,
            "lfo_breathe: must store 0.019632982818 at pip 1, 0.8 at 64 and -0.8 at 192");
    c.patterns.push_back(std::move(breathe));

    Pattern surge = make_pattern(
        "lfo_surge",
        "A long rounded sweep and short recovery; an independently authored smooth-reset shape.", 256, 1,
        [](int i) { return Row{lane({{0, -0.8}, {192, 0.8}, {256, -0.8}}, i), 0.0, 0.0}; });
    // Zero at pip 96, halfway up the 192-pip rise, holds only while the default easing of lane is
    // symmetric about its midpoint.
    require(stored(surge, 0, 0) == -0.8 && stored(surge, 96, 0) == 0.0 && stored(surge, 192, 0) == 0.8,
            "lfo_surge: must store -0.8 at pip 0, 0 at 96 and 0.8 at 192");
    c.patterns.push_back(std::move(surge));

    Pattern soft_gate = make_pattern(
        "lfo_soft_gate",
        "Short smooth transitions separated by long stationary dwells. No square-wave teleport.", 256, 1,
        [](int i) {
            return Row{lane({{0, -0.8}, {32, 0.8}, {128, 0.8}, {160, -0.8}, {256, -0.8}}, i), 0.0, 0.0};
        });
    // This reads the rows directly with exact equality, so lane must return 0.8 without rounding
    // error between two equal knots.
    for (int i = 32; i <= 128; ++i) {
        require(soft_gate.rows[static_cast<std::size_t>(i)][0] == 0.8,
                "lfo_soft_gate: must hold 0.8 from pip 32 to 128 (row " + std::to_string(i) + ")");
    }
    // The range stops at 255 because pip 256 is pip 0 of the next cycle.
    for (int i = 160; i < 256; ++i) {
        require(soft_gate.rows[static_cast<std::size_t>(i)][0] == -0.8,
                "lfo_soft_gate: must hold -0.8 from pip 160 to 255 (row " + std::to_string(i) + ")");
    }
    c.patterns.push_back(std::move(soft_gate));

    c.patterns.push_back(make_pattern(
        "lfo_double_pump", "Two unequal pumps and a breathing space within four beats.", 256, 2, [](int i) {
            return Row{0.0,
                       lane({{0, 0.0}, {32, -0.85}, {64, 0.0}, {96, -0.55}, {128, 0.0}, {256, 0.0}}, i),
                       0.0};
        }));

    Pattern ratchet = make_pattern(
        "lfo_ratchet", "A four-hit decaying burst, then a rest. Every event is peak-aligned.", 256, 2,
        [](int i) {
            const std::vector<double> centres = {0, 16, 32, 48};
            // Both axes decay by the same factors 1, 0.82, 0.64 and 0.46, for example 0.8 * 0.82 =
            // 0.656 and -0.5 * 0.82 = -0.41, so the hits keep one direction. With centres 16 apart
            // and half-width 8, neighbouring pulses touch but do not overlap.
            return Row{pulse_train(i, centres, {0.8, 0.656, 0.512, 0.368}, 8, 256),
                       pulse_train(i, centres, {-0.5, -0.41, -0.32, -0.23}, 8, 256), 0.0};
        });
    // The last pulse ends at 48 + 8 = 56, and the pulse at 0 wraps round to begin at 256 - 8 =
    // 248. Both end points are already zero, hence the inclusive range.
    for (int i = 56; i <= 248; ++i) {
        const Row& r = ratchet.rows[static_cast<std::size_t>(i)];
        require(r[0] == 0.0 && r[1] == 0.0 && r[2] == 0.0,
                "lfo_ratchet: must be silent from pip 56 to 248 (row " + std::to_string(i) + ")");
    }
    require(stored(ratchet, 0, 0) == 0.8 && stored(ratchet, 0, 1) == -0.5,
            "lfo_ratchet: must store (0.8, -0.5, 0) at pip 0");
    c.patterns.push_back(std::move(ratchet));

    c.patterns.push_back(make_pattern(
        "lfo_glide_stair", "Five rounded steps traverse the field, then a smooth return.", 256, 1, [](int i) {
            // The equal pairs at 0 to 32 and 160 to 192 are dwells; the four rises between them
            // gain 0.4 each, and the return covers 1.6 in 64 pips.
            return Row{lane({{0, -0.8},
                             {32, -0.8},
                             {64, -0.4},
                             {96, 0.0},
                             {128, 0.4},
                             {160, 0.8},
                             {192, 0.8},
                             {256, -0.8}},
                            i),
                       0.0, 0.0};
        }));

    c.patterns.push_back(make_pattern(
        "lfo_morph",
        "An eight-beat blend between a sine and skewed triangle; movement changes within the phrase.", 512,
        2, [](int i) {
            const double t = theta(i, 512);
            // The blend weight is 0 at pip 0, 1 at pip 256 and 0 again at the end, so the loop
            // starts and closes on the pure sine.
            const double w = (1.0 - std::cos(t)) / 2.0;
            const double p = (i % 128) / 128.0;
            // Four 128-pip cycles fit the phrase. At pip 128 the sine is 0, the triangle -1 and w
            // is 0.5, giving x = -0.4.
            const double x = 0.8 * ((1.0 - w) * std::sin(two_pi * i / 128) + w * skewed_triangle(p));
            return Row{x, 0.2 * std::sin(t), 0.0};
        }));

    c.patterns.push_back(make_pattern(
        "lfo_flower", "Related rotations form an original three-lobed XY loop over eight beats.", 512, 2,
        [](int i) {
            const double t = theta(i, 512);
            // The second term turns twice as fast the opposite way, so the radius swings between
            // 0.28 and 0.84 three times per loop. It is 0.28 at pip 0 and 0.84 at pip 256.
            return Row{0.56 * std::cos(t) - 0.28 * std::cos(2.0 * t),
                       0.56 * std::sin(t) + 0.28 * std::sin(2.0 * t), 0.0};
        }));
}

void lfo_expansion(Collection& c) {
    c.patterns.push_back(make_pattern(
        "lfo_twin_swell", "Two broad swells of unequal depth, with a gentle lateral answer. Eight beats.", 512,
        2, [](int i) {
            // Both axes share knot times, so each swell leaves and regains the origin as one
            // movement.
            return Row{lane({{0, 0.0}, {128, 0.2}, {256, 0.0}, {384, -0.32}, {512, 0.0}}, i),
                       lane({{0, 0.0}, {128, -0.85}, {256, 0.0}, {384, -0.45}, {512, 0.0}}, i), 0.0};
        }));

    c.patterns.push_back(make_pattern(
        "lfo_pulse_hold", "A smooth outward pulse, sustained plateau, smaller opposite recoil, and rest.", 256,
        1, [](int i) {
            // The move from 0.8 to -0.35 has no knot at zero, so the recoil passes straight
            // through the centre.
            return Row{lane({{0, 0.0}, {32, 0.8}, {128, 0.8}, {160, -0.35}, {192, 0.0}, {256, 0.0}}, i), 0.0,
                       0.0};
        }));

    c.patterns.push_back(make_pattern(
        "lfo_sweep_ratchet",
        "A slow lateral sweep followed by three decaying vertical ratchets; no reset jump.", 512, 2,
        [](int i) {
            // The pulses fall while x holds at 0.75, except that the first begins at pip 244, just
            // before the sweep ends. Each amplitude is -0.65 times 1, 0.78 or 0.56.
            return Row{lane({{0, -0.75}, {256, 0.75}, {384, 0.75}, {512, -0.75}}, i),
                       pulse_train(i, {256, 288, 320}, {-0.65, -0.507, -0.364}, 12, 512), 0.0};
        }));

    c.patterns.push_back(make_pattern(
        "lfo_triplet_wobble",
        "Three rounded oscillations per two beats, breathing in depth over an eight-beat phrase.", 512, 2,
        [](int i) {
            const double t = theta(i, 512);
            // Twelve whole oscillations fit in 512 pips, so the loop closes. The depth grows from
            // 0.85 * 0.35 = 0.2975 at pip 0 to 0.85 * 0.95 = 0.8075 at pip 256.
            return Row{0.85 * (0.65 - 0.3 * std::cos(t)) * std::sin(two_pi * (3 * i) / 128),
                       0.22 * std::sin(t), 0.0};
        }));

    c.patterns.push_back(make_pattern(
        "lfo_breathing_orbit", "A closed ellipse expands and contracts twice during its eight-beat revolution.",
        512, 2, [](int i) {
            const double t = theta(i, 512);
            // The radii swell where the path crosses the x axis and shrink where it crosses the y
            // axis: x is 0.78 at pip 0, but y only 0.30 at pip 128.
            return Row{(0.56 + 0.22 * std::cos(2.0 * t)) * std::cos(t),
                       (0.48 + 0.18 * std::cos(2.0 * t)) * std::sin(t), 0.0};
        }));

    Pattern drift = make_pattern(
        "lfo_seeded_drift",
        "Two independently seeded smooth random lanes; irregular-looking but exactly periodic and seekable.",
        1024, 2, [](int i) {
            return Row{lane(kSeededDriftX, i, smoothstep), lane(kSeededDriftY, i, smoothstep), 0.0};
        });
    for (const Knot& k : kSeededDriftX) {
        // The closing knot is skipped because its time lies one past the last pip, 1023.
        if (k.time < 1024) {
            require(stored(drift, static_cast<int>(k.time), 0) == k.value,
                    "lfo_seeded_drift: x must store its keyframe value at pip " +
                        std::to_string(static_cast<int>(k.time)));
        }
    }
    // Only the first y knot can be tested, as the later ones before the end have fractional times.
    require(stored(drift, 0, 1) == kSeededDriftY.front().value,
            "lfo_seeded_drift: y must store its first keyframe value at pip 0");
    c.patterns.push_back(std::move(drift));

    c.patterns.push_back(make_pattern(
        "lfo_pendulum_dwell",
        "Rounded saturation slows the pendulum near either side; a shallow arc connects the turns.", 512, 2,
        [](int i) {
            const double t = theta(i, 512);
            // Dividing by tanh(2.8) restores the full 0.78 at the turns. The y term runs twice per
            // cycle, so it is 0.22 at each centre crossing and -0.22 at each turn.
            return Row{0.78 * std::tanh(2.8 * std::sin(t)) / std::tanh(2.8), 0.22 * std::cos(two_pi * i / 256),
                       0.0};
        }));

    c.patterns.push_back(make_pattern(
        "lfo_reverse_swell", "A long anticipatory rise, quick softened return, and two diminishing aftershocks.",
        512, 2, [](int i) {
            // The x return lasts until pip 384, after y has settled at 352; both then rest to the
            // end.
            return Row{lane({{0, 0.0}, {192, -0.24}, {224, 0.24}, {384, 0.0}, {512, 0.0}}, i),
                       lane({{0, 0.0},
                             {192, -0.82},
                             {224, 0.0},
                             {256, -0.38},
                             {288, 0.0},
                             {320, -0.18},
                             {352, 0.0},
                             {512, 0.0}},
                            i),
                       0.0};
        }));
}

}  // namespace gen
