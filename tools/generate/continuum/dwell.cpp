// Lift-and-hold phrases (dwell_phrase_01 to _16), 1024 pips, three axes.
//
// A closed tour of four raw keyframes:
//   01-08: A = (-0.65, 0.25, 0), B = (-0.3, -0.65, 0.2), C = (0.7, 0.1, -0.15),
//          D = (0.05, 0.6, 0.35);
//   09-16: A and B the same, C = (0.75, -0.3, -0.45), D = (0.15, 0.8, 0.5).
// Seven legs in order: move A to B, hold B, move B to C, hold C, move C to D,
// move D to A, hold A. Leg k lasts d_k units (the member's table below; the
// last two are always 2 and 1), a unit being 1024 / U pips with U the sum of
// the seven; leg k starts at the real pip (1024 S_k) / U, S_k the units of
// the legs before it, so leg 0 starts at pip 0. A pip q with T0 <= q < T1
// lies in the leg from T0 to T1: a move from P to Q holds
// P + (Q - P) e((q - T0) / (T1 - T0)) with e(s) = s^3 (6s^2 - 15s + 10), a
// hold its keyframe. Every coordinate is multiplied by 0.82 / M, M being the
// largest raw coordinate magnitude over the 2048 half-pip points q = j / 2
// of the doubled grid: C's x, 0.7, for 01-08 (reached in the hold at C), and
// D's y, 0.8, or up to about 2.5 parts in 10^8 below it for 09-16, where
// the doubled grid may pass D between two of its points (the move into D
// and the move out of it are both flat there, so the grid misses little).
#include "families.hpp"

#include <string>

namespace gen {
namespace {

constexpr int kPeriod = 1024;
const char* const kDescription = "Two unequal lift-and-hold gestures, a transfer and a settling return; holds "
                                 "have finite musical duration.";

constexpr int kDurations[16][7] = {
    {1, 1, 2, 2, 1, 2, 1}, {2, 1, 1, 2, 2, 2, 1}, {1, 2, 2, 1, 3, 2, 1}, {2, 2, 1, 1, 1, 2, 1},
    {1, 3, 1, 2, 2, 2, 1}, {3, 1, 2, 1, 3, 2, 1}, {2, 3, 1, 2, 1, 2, 1}, {3, 2, 2, 1, 2, 2, 1},
    {1, 1, 3, 2, 3, 2, 1}, {2, 1, 3, 1, 1, 2, 1}, {1, 3, 2, 2, 2, 2, 1}, {3, 1, 1, 3, 3, 2, 1},
    {2, 2, 3, 1, 1, 2, 1}, {3, 3, 1, 2, 2, 2, 1}, {1, 2, 3, 3, 3, 2, 1}, {2, 3, 3, 2, 1, 2, 1},
};

}  // namespace

void dwell_family(Collection& c) {
    for (int m = 0; m < 16; ++m) {
        const bool high = m >= 8;
        const Row a{-0.65, 0.25, 0.0};
        const Row b{-0.3, -0.65, 0.2};
        const Row cc = high ? Row{0.75, -0.3, -0.45} : Row{0.7, 0.1, -0.15};
        const Row d = high ? Row{0.15, 0.8, 0.5} : Row{0.05, 0.6, 0.35};
        // The seven legs start at these stops, in order; the last returns to A.
        Tour tour{{a, b, b, cc, cc, d, a}, {}, kPeriod};
        const int* dur = kDurations[m];
        const std::string name = "dwell_phrase_" + two_digits(m + 1);
        require(dur[5] == 2 && dur[6] == 1, "pattern " + name + ": the last two legs must last 2 and 1 units");
        int units = 0;
        for (int k = 0; k < 7; ++k) {
            units += dur[k];
        }
        int before = 0;
        for (int k = 0; k < 7; ++k) {
            tour.times.push_back(static_cast<double>(kPeriod * before) / units);
            before += dur[k];
        }
        const double peak = peak_magnitude(tabulate(2 * kPeriod, [&](int j) { return tour.at(j / 2.0); }));
        const std::string where = "pattern " + name + ": ";
        if (high) {
            require(peak <= 0.8 && peak > 0.8 - 3e-8, where + "M must fall at D's y, 0.8, is " + text12(peak));
        } else {
            require(peak == 0.7, where + "M must be C's x, 0.7, is " + text12(peak));
        }
        const double scale = 0.82 / peak;
        Pattern p = make_pattern(name, kDescription, kPeriod, 3, [&](int i) { return scaled(tour.at(i), scale); });
        if (m == 0) {
            for (int i = 103; i <= 204; ++i) {
                require(stores(p, i, {-0.351428571429, -0.761428571429, 0.234285714286}),
                        where + "row " + std::to_string(i) + " must hold B, (-0.351428571429, -0.761428571429, "
                                                             "0.234285714286)");
            }
            require(!stores(p, 102, {-0.351428571429, -0.761428571429, 0.234285714286}) &&
                        !stores(p, 205, {-0.351428571429, -0.761428571429, 0.234285714286}),
                    where + "the hold at B must last from pip 103 to pip 204");
        }
        c.patterns.push_back(std::move(p));
    }
}

}  // namespace gen
