#include "families.hpp"

#include <algorithm>

// The ease_ family: four-beat single-axis loops. Three standard easing curves
// (bounce-out, back-in and back-out, in the D3 library's definitions) run
// outward over pips 0 to 128 and come back by a smoothstep over pips 128 to
// 256; the fourth is a windowed, decaying oscillation.
namespace gen {
namespace {

constexpr int kPeriod = 256;
constexpr double kBackOvershoot = 1.70158;

double bounce_out(double t) {
    const double b = 7.5625;
    if (t < 4.0 / 11.0) {
        return b * (t * t);
    }
    if (t < 8.0 / 11.0) {
        const double u = t - 6.0 / 11.0;
        return b * (u * u) + 3.0 / 4.0;
    }
    if (t < 10.0 / 11.0) {
        const double u = t - 9.0 / 11.0;
        return b * (u * u) + 15.0 / 16.0;
    }
    const double u = t - 21.0 / 22.0;
    return b * (u * u) + 63.0 / 64.0;
}

double back_in(double t) {
    const double s = kBackOvershoot;
    return (t * t) * ((s + 1.0) * t - s);
}

double back_out(double t) {
    const double s = kBackOvershoot;
    const double u = t - 1.0;
    return (u * u) * ((s + 1.0) * u + s) + 1.0;
}

// Outward over 0..128 by the curve, back over 128..256 by a smoothstep.
Row out_and_return(int i, double (*curve)(double)) {
    if (i <= 128) {
        return Row{-0.65 + 1.3 * curve(i / 128.0), 0.0, 0.0};
    }
    const double t = (i - 128) / 128.0;
    return Row{0.65 - 1.3 * (3.0 * (t * t) - 2.0 * (t * t * t)), 0.0, 0.0};
}

const char* const kAttributed = "An attributed D3 easing curve, assembled into a closed outward-and-return loop.";

// sin^2(pi i / 256) exp(-2 i / 256) sin(6 pi i / 256).
double elastic_raw(int i) {
    const double s = std::sin(pi * i / kPeriod);
    return s * s * std::exp(-2.0 * i / kPeriod) * std::sin(6.0 * pi * i / kPeriod);
}

}  // namespace

void ease_family(Collection& c) {
    c.patterns.push_back(make_pattern("ease_rebound", kAttributed, kPeriod, 1,
                                      [](int i) { return out_and_return(i, bounce_out); }));
    c.patterns.push_back(make_pattern("ease_anticipate", kAttributed, kPeriod, 1,
                                      [](int i) { return out_and_return(i, back_in); }));
    c.patterns.push_back(make_pattern("ease_overshoot", kAttributed, kPeriod, 1,
                                      [](int i) { return out_and_return(i, back_out); }));

    double peak = 0.0;
    int peak_pip = 0;
    for (int i = 0; i < kPeriod; ++i) {
        const double m = std::fabs(elastic_raw(i));
        if (m > peak) {
            peak = m;
            peak_pip = i;
        }
    }
    require(peak_pip == 106, "ease_elastic: the window peaks at pip " + std::to_string(peak_pip) +
                                 ", expected pip 106");
    Pattern elastic = make_pattern(
        "ease_elastic", "Original windowed, decaying oscillation; not a copied D3 curve. Peak scaled to .8.",
        kPeriod, 1, [peak](int i) { return Row{0.8 * elastic_raw(i) / peak, 0.0, 0.0}; });
    require(round12(elastic.rows[106][0]) == 0.8 && round12(elastic.rows[0][0]) == 0.0 &&
                round12(elastic.rows[128][0]) == 0.0,
            "ease_elastic: must store 0.8 at pip 106 and 0 at pips 0 and 128");
    c.patterns.push_back(std::move(elastic));
}

}  // namespace gen
