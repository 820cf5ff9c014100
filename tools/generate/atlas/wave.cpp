// Shaped control waves: sixteen one-axis waves over eight beats, on x only,
// each peak-normalised to 0.82 over its sampled rows.
//
// Thirteen members are closed formulas in theta. Three (scoop_warp,
// shelf_wave, warped_fold) are shapes designed here; their constants were
// fitted once to the shape each must have, and the facts of those shapes are
// checked below so that a change that breaks one stops the build.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "families.hpp"

namespace gen {
namespace {

constexpr int kPeriod = 512;
const std::string kFrame = "; a continuous shaped control wave, mapped to horizontal displacement.";

// ---------------------------------------------------------------------------
// wave_scoop_warp ("Scooped return"): a flat crest held at 0.82 from row 64 to
// row 192, a fall eased by smootherstep of a stretched ramp down to a single
// trough of -0.82 at row 384, and a return eased by smootherstep of a
// compressed ramp that scoops up through row 0 and settles into the crest at
// row 64 (576 = 64 + 512).
constexpr double kScoopCrest = 0.82;
constexpr double kScoopCrestStart = 64.0;
constexpr double kScoopCrestEnd = 192.0;
constexpr double kScoopTrough = 384.0;
// Return warp p: smootherstep((u)^p) with u the ramp from the trough. Chosen so
// that row 0 (u = 2/3) lands on 0.588231994538:
//   -0.82 + 1.64 S((2/3)^p) = 0.588231994538.
constexpr double kScoopReturnWarp = 0.8204673149811601;
// Fall warp q: smootherstep(u^q) on the fall from the crest; q > 1 lingers
// near the crest before the plunge. Chosen so that the mean over the 512 rows
// is 0.267 (0.26704 unrounded).
constexpr double kScoopFallWarp = 1.137;

double scoop_warp(int i) {
    const double span = kScoopTrough - kScoopCrestEnd;  // 192 rows of fall, and of return
    if (i >= kScoopCrestStart && i <= kScoopCrestEnd) {
        return kScoopCrest;
    }
    if (i > kScoopCrestEnd && i < kScoopTrough) {
        const double u = (i - kScoopCrestEnd) / span;
        return kScoopCrest - 2.0 * kScoopCrest * smootherstep(std::pow(u, kScoopFallWarp));
    }
    const double from_trough = i >= kScoopTrough ? i - kScoopTrough : i + kPeriod - kScoopTrough;
    const double u = from_trough / span;
    return -kScoopCrest + 2.0 * kScoopCrest * smootherstep(std::pow(u, kScoopReturnWarp));
}

// ---------------------------------------------------------------------------
// wave_shelf_wave ("Shelf and scoop"): odd harmonics 1 to 9, so the second half
// cycle is the first one negated. The coefficients are the smoothest such wave
// (least sum of n^2 times the squared coefficients) that passes through
//   row 0: 0.066660398826,
//   row 48: 0.74 with zero slope (the shelf shoulder, a local crest),
//   row 112: 0.547 with zero slope (the dip, a local trough),
//   row 191: 0.82 with zero slope (the crest),
// so its sampled peak is already 0.82 and it has no other turning points.
constexpr int kShelfHarmonics[] = {1, 3, 5, 7, 9};
constexpr double kShelfSin[] = {0.8037140762587308, 0.24298712184036178, 0.0004922647281899684,
                                -0.029947789786318166, -0.011802152699446218};
constexpr double kShelfCos[] = {0.032620457635194056, 0.0897437483154412, -0.009018535862957363,
                                -0.025045675610017228, -0.02163959565166091};

double shelf_half(int j) {  // rows 0 .. 255
    const double theta = two_pi * (static_cast<double>(j) / kPeriod);
    double x = 0.0;
    for (std::size_t k = 0; k < std::size(kShelfHarmonics); ++k) {
        const double n = kShelfHarmonics[k];
        x += kShelfSin[k] * std::sin(n * theta) + kShelfCos[k] * std::cos(n * theta);
    }
    return x;
}

double shelf_wave(int i) {
    // x(i + 256) = -x(i) exactly, by evaluating the first half only.
    return i < kPeriod / 2 ? shelf_half(i) : 0.0 - shelf_half(i - kPeriod / 2);
}

// ---------------------------------------------------------------------------
// wave_warped_fold ("Warped wave fold"): odd sine harmonics 1 to 11, which make
// the wave odd about row 0 and mirror-symmetric about row 128. The sizes are
// fitted within the rounding of 0.675, 0.396, 0.197, 0.069, 0.020, 0.005 (each
// 0.000214 from its rounding edge) so that the crest is 0.82 at row 33 (a
// strict sampled maximum) and row 128 sags to 0.423 (0.422999 unrounded).
constexpr int kFoldHarmonics[] = {1, 3, 5, 7, 9, 11};
constexpr double kFoldSizes[] = {0.675286, 0.395714, 0.197141, 0.068714, 0.020286, 0.005286};

double fold_quarter(int j) {  // rows 0 .. 128
    const double theta = two_pi * (static_cast<double>(j) / kPeriod);
    double x = 0.0;
    for (std::size_t k = 0; k < std::size(kFoldHarmonics); ++k) {
        x += kFoldSizes[k] * std::sin(kFoldHarmonics[k] * theta);
    }
    return x;
}

double warped_fold(int i) {
    // Evaluate one quarter and fold it so both symmetries hold exactly.
    if (i <= 128) return fold_quarter(i);
    if (i <= 256) return fold_quarter(256 - i);
    if (i <= 384) return 0.0 - fold_quarter(i - 256);
    return 0.0 - fold_quarter(512 - i);
}

// ---------------------------------------------------------------------------
struct Member {
    const char* name;
    const char* label;
    double (*rule)(int i);
};

double theta_of(int i) { return two_pi * (static_cast<double>(i) / kPeriod); }

double pinched(int i) {
    const double s = std::sin(theta_of(i));
    return s * s * s;
}
double shouldered(int i) {
    const double th = theta_of(i);
    return 0.69 * std::sin(th) + 0.31 * std::sin(3.0 * th);
}
double folded(int i) { return std::sin(2.2 * std::sin(theta_of(i))); }
double double_fold(int i) { return std::sin(3.8 * std::sin(theta_of(i))); }
double rounded_square(int i) { return std::tanh(2.0 * std::sin(theta_of(i))); }
double soft_rectifier(int i) {
    const double s = std::sin(theta_of(i));
    return std::sqrt(s * s + 0.13) - 0.7;
}
double skew_warp(int i) {
    const double th = theta_of(i);
    return std::sin(th + 0.7 * std::sin(th));
}
double notched(int i) {
    const double th = theta_of(i);
    return std::sin(th) - 0.36 * std::sin(3.0 * th) + 0.12 * std::cos(5.0 * th);
}
double bottle(int i) {
    const double th = theta_of(i);
    const double c = std::cos(th);
    return std::sin(th) / (1.0 + 0.9 * (c * c));
}
double reed(int i) {
    const double th = theta_of(i);
    return 0.85 * std::sin(th) + 0.2 * std::sin(8.0 * th) - 0.2 * std::sin(6.0 * th);
}
double unequal_peaks(int i) {
    const double th = theta_of(i);
    return 0.67 * std::sin(th) + 0.4 * std::sin(2.0 * th + 0.8);
}
double ripple_return(int i) {
    const double th = theta_of(i);
    return std::sin(th) + 0.09 * std::sin(5.0 * th) + 0.045 * std::sin(4.0 * th) +
           0.045 * std::sin(6.0 * th);
}
double soft_teeth(int i) {
    const double th = theta_of(i);
    return std::tanh(1.8 * (std::sin(th) + 0.4 * std::sin(3.0 * th)));
}

const Member kMembers[] = {
    {"wave_pinched", "Pinched sine", pinched},
    {"wave_shouldered", "Shouldered sine", shouldered},
    {"wave_folded", "Folded sine", folded},
    {"wave_double_fold", "Double-fold wave", double_fold},
    {"wave_rounded_square", "Rounded square", rounded_square},
    {"wave_soft_rectifier", "Soft rectified swell", soft_rectifier},
    {"wave_skew_warp", "Phase-skew sweep", skew_warp},
    {"wave_scoop_warp", "Scooped return", scoop_warp},
    {"wave_shelf_wave", "Shelf and scoop", shelf_wave},
    {"wave_notched", "Notched crest", notched},
    {"wave_bottle", "Bottle-neck swell", bottle},
    {"wave_reed", "Reed flutter", reed},
    {"wave_unequal_peaks", "Unequal double crest", unequal_peaks},
    {"wave_ripple_return", "Rippled recovery", ripple_return},
    {"wave_soft_teeth", "Soft triple teeth", soft_teeth},
    {"wave_warped_fold", "Warped wave fold", warped_fold},
};

// ---------------------------------------------------------------------------
// Facts of the three designed shapes, checked on the stored (rounded) values.

std::vector<double> stored_x(const Pattern& p) {
    std::vector<double> x;
    x.reserve(p.rows.size());
    for (const Row& r : p.rows) {
        x.push_back(round12(r[0]));
    }
    return x;
}

int arg_max(const std::vector<double>& x) {
    return static_cast<int>(std::max_element(x.begin(), x.end()) - x.begin());
}
int arg_min(const std::vector<double>& x) {
    return static_cast<int>(std::min_element(x.begin(), x.end()) - x.begin());
}

double at(const std::vector<double>& x, int i) {
    const int n = static_cast<int>(x.size());
    return x[static_cast<std::size_t>(((i % n) + n) % n)];
}
bool local_max(const std::vector<double>& x, int i) { return at(x, i) > at(x, i - 1) && at(x, i) > at(x, i + 1); }
bool local_min(const std::vector<double>& x, int i) { return at(x, i) < at(x, i - 1) && at(x, i) < at(x, i + 1); }

// The local extreme of the wanted kind within `reach` rows of `near`, or -1.
int extreme_near(const std::vector<double>& x, int near, int reach, bool crest) {
    for (int i = near - reach; i <= near + reach; ++i) {
        if (crest ? local_max(x, i) : local_min(x, i)) {
            return i;
        }
    }
    return -1;
}

void check_scoop_warp(const Pattern& p) {
    const std::string w = "wave_scoop_warp: ";
    const std::vector<double> x = stored_x(p);
    require(x[0] == 0.588231994538, w + "row 0 must be 0.588231994538, is " + text12(x[0]));
    for (int i = 64; i <= 192; ++i) {
        require(round_to(x[static_cast<std::size_t>(i)], 2) == 0.82, w + "crest row " + std::to_string(i) +
                                                                      " is " + text12(x[static_cast<std::size_t>(i)]));
    }
    require(arg_min(x) == 384 && x[384] == -0.82, w + "the trough must be -0.82 at row 384");
    // A single trough: falling all the way from the crest to row 384 and
    // rising all the way back to the crest at row 64.
    for (int i = 193; i <= 384; ++i) {
        require(at(x, i) < at(x, i - 1), w + "does not fall at row " + std::to_string(i));
    }
    for (int i = 385; i <= 512 + 64; ++i) {
        require(at(x, i) > at(x, i - 1), w + "does not rise at row " + std::to_string(i % 512));
    }
    double sum = 0.0;
    for (double v : x) sum += v;
    const double mean = sum / static_cast<double>(x.size());
    require(round_to(mean, 3) == 0.267, w + "mean must be 0.267, is " + text12(mean));
}

void check_shelf_wave(const Pattern& p) {
    const std::string w = "wave_shelf_wave: ";
    const std::vector<double> x = stored_x(p);
    for (std::size_t i = 0; i < 256; ++i) {
        require(x[i + 256] == -x[i], w + "x(i + 256) != -x(i) at row " + std::to_string(i));
    }
    require(x[0] == 0.066660398826, w + "row 0 must be 0.066660398826, is " + text12(x[0]));
    const int shoulder = extreme_near(x, 48, 3, true);
    require(shoulder >= 0 && round_to(at(x, shoulder), 3) == 0.74, w + "no shoulder of 0.740 near row 48");
    const int dip = extreme_near(x, 112, 3, false);
    require(dip >= 0 && round_to(at(x, dip), 3) == 0.547, w + "no dip to 0.547 near row 112");
    require(arg_max(x) == 191 && x[191] == 0.82, w + "the crest must be 0.82 at row 191");
    require(arg_min(x) == 447 && x[447] == -0.82, w + "the trough must be -0.82 at row 447");
}

void check_warped_fold(const Pattern& p) {
    const std::string w = "wave_warped_fold: ";
    const std::vector<double> x = stored_x(p);
    for (int i = 0; i < 512; ++i) {
        require(at(x, -i) == -at(x, i),
                w + "not odd at row " + std::to_string(i));
        require(at(x, 256 - i) == at(x, i), w + "not mirror-symmetric about row 128 at row " + std::to_string(i));
    }
    require(arg_max(x) == 33 && x[33] == 0.82 && local_max(x, 33), w + "the crest must be 0.82 at row 33");
    require(round_to(x[128], 3) == 0.423 && local_min(x, 128), w + "row 128 must sag to 0.423, is " + text12(x[128]));
    // Harmonic sizes of the stored wave: odd harmonics of the printed sizes,
    // and nothing else.
    const double sizes[12] = {0, 0.675, 0, 0.396, 0, 0.197, 0, 0.069, 0, 0.020, 0, 0.005};
    for (int n = 1; n <= 40; ++n) {
        double s = 0.0;
        double c = 0.0;
        for (int i = 0; i < 512; ++i) {
            const double th = two_pi * n * i / 512.0;
            s += x[static_cast<std::size_t>(i)] * std::sin(th);
            c += x[static_cast<std::size_t>(i)] * std::cos(th);
        }
        s *= 2.0 / 512.0;
        c *= 2.0 / 512.0;
        const double want = n < 12 ? sizes[n] : 0.0;
        require(round_to(s, 3) == want && std::fabs(c) < 1e-9,
                w + "harmonic " + std::to_string(n) + " has size " + text12(s) + ", wants " + text12(want));
    }
}

}  // namespace

void wave_family(Collection& c) {
    for (const Member& m : kMembers) {
        Pattern p = make_pattern(m.name, std::string(m.label) + kFrame, kPeriod, 1,
                                 [&](int i) { return Row{m.rule(i), 0.0, 0.0}; });
        normalise_peak(p.rows, 0.82);
        const std::string name = m.name;
        if (name == "wave_scoop_warp") check_scoop_warp(p);
        if (name == "wave_shelf_wave") check_shelf_wave(p);
        if (name == "wave_warped_fold") check_warped_fold(p);
        c.patterns.push_back(std::move(p));
    }
}

}  // namespace gen
