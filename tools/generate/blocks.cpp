/*
 * Supplies the arithmetic that pattern rules share: easing, cyclic distance, pulses, keyframe
 * lanes, drum envelopes, rounding and a soft ceiling. A rule maps a pip to a row; make_pattern
 * runs it through tabulate for pips 0 to period - 1, and accent_pattern takes the same path with
 * accent_row as its rule. Pulses, accents and onsets measure through circular_distance, so one
 * near the end of the loop also reaches its first rows. Tables stay raw here; stored and stores
 * round a value as they read it.
 */
#include "blocks.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace gen {

void require(bool ok, const std::string& what) {
    if (!ok) {
        throw GenerationError(what);
    }
}

Rows tabulate(int n, const std::function<Row(int)>& f) {
    Rows rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        rows.push_back(f(i));
    }
    return rows;
}

std::string text12(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.12f", v);
    std::string s(buf);
    // Trim trailing zeros but keep one decimal, so 0.8 reads as 0.8.
    const auto dot = s.find('.');
    // 0.8 prints as 0.800000000000 and is cut after the 8. 2.000000000000 has only zeros after the
    // dot, so the search stops on the dot and one zero is kept, giving 2.0.
    auto end = s.find_last_not_of('0');
    if (end == dot) {
        ++end;
    }
    s.erase(end + 1);
    // A tiny negative such as -1e-13 prints as minus zero; its sign has to go, because
    // check_pattern refuses a negative zero.
    if (s == "-0.0") {
        s = "0.0";
    }
    return s;
}

double round12(double v) { return std::strtod(text12(v).c_str(), nullptr); }

double round_to(double v, int places) {
    const double f = std::pow(10.0, places);
    return std::round(v * f) / f;
}

double smoothstep(double t) { return t * t * (3.0 - 2.0 * t); }

double smootherstep(double t) { return t * t * t * (t * (6.0 * t - 15.0) + 10.0); }

double circular_distance(double i, double c, double n) {
    // fmod keeps the sign of i - c and stays within one turn, so a single correction is enough.
    // With n = 256, i = 2 and c = 250 it gives -248, which becomes 8; exactly -128 becomes 128.
    double d = std::fmod(i - c, n);
    if (d > n / 2) {
        d -= n;
    } else if (d <= -n / 2) {
        d += n;
    }
    return d;
}

double pulse(double i, double c, double w, double n) {
    const double d = circular_distance(i, c, n);
    if (std::fabs(d) >= w) {
        return 0.0;
    }
    return 0.5 + 0.5 * std::cos(pi * d / w);
}

double raised_cosine(double s) { return 0.5 - 0.5 * std::cos(pi * s); }

const AccentVoice& accent_voice(int voice) {
    static const AccentVoice voices[] = {
        {{-0.31, -0.12, 0.0}, raised_cosine, 0.4},
        {{0.29, -0.15, 0.0}, raised_cosine, 0.6},
        {{0.08, 0.05, 0.32}, smoothstep, 0.5},
        {{0.06, -0.32, 0.12}, smoothstep, 1.0 / 3.0},
        {{-0.032, 0.24, -0.072}, raised_cosine, 2.0 / 3.0},
    };
    require(voice >= 0 && voice < 5, "accent voice " + std::to_string(voice) + " does not exist");
    return voices[voice];
}

double accent_shape(const AccentVoice& v, double d, double width) {
    // For voice 0 and width 24 the rise takes 9.6 pips and the fall 14.4, so d = -4.8 and d = 7.2
    // both give h(0.5) = 0.5.
    const double rise = width * v.rise;
    const double fall = width * (1.0 - v.rise);
    if (d > -rise && d <= 0.0) {
        return v.shape(1.0 + d / rise);
    }
    if (d > 0.0 && d < fall) {
        return v.shape(1.0 - d / fall);
    }
    return 0.0;
}

Row accent_row(const std::vector<AccentPulse>& pulses, double i, double period) {
    Row r{0.0, 0.0, 0.0};
    for (const AccentPulse& p : pulses) {
        const AccentVoice& v = accent_voice(p.voice);
        const double f = accent_shape(v, circular_distance(i, p.t0, period), p.width);
        if (f == 0.0) {
            continue;
        }
        for (std::size_t a = 0; a < 3; ++a) {
            r[a] += p.amplitude * v.vector[a] * f;
        }
    }
    return r;
}

Pattern accent_pattern(std::string name, std::string description, int period, int dimensions,
                       std::vector<AccentPulse> pulses) {
    return make_pattern(std::move(name), std::move(description), period, dimensions,
                        [pulses = std::move(pulses), period](int i) { return accent_row(pulses, i, period); });
}

double lane(const std::vector<Knot>& knots, double i, Easing ease) {
    for (std::size_t k = 0; k + 1 < knots.size(); ++k) {
        const Knot& a = knots[k];
        const Knot& b = knots[k + 1];
        // A segment includes its start and excludes its end. Two knots at the same time therefore
        // match no pip: the value jumps there and no zero span is divided. A pip at or past the
        // last knot reaches the throw.
        if (i >= a.time && i < b.time) {
            return a.value + (b.value - a.value) * ease((i - a.time) / (b.time - a.time));
        }
    }
    throw GenerationError("lane: pip outside the knots");
}

Row Tour::at(double i) const {
    const std::size_t n = stops.size();
    std::size_t j = 0;
    // Finds the last stop reached by pip i. With times 0, 100, 180 and period 256, pip 200 gives j
    // = 2, and the leg runs from stops[2] at 180 back to stops[0] at 256. At least one stop is
    // required.
    while (j + 1 < n && !(i < times[j + 1])) {
        ++j;
    }
    const double t0 = times[j];
    const double t1 = j + 1 < n ? times[j + 1] : period;
    const Row& a = stops[j];
    const Row& b = stops[(j + 1) % n];
    const double e = smootherstep((i - t0) / (t1 - t0));
    return {a[0] + (b[0] - a[0]) * e, a[1] + (b[1] - a[1]) * e, a[2] + (b[2] - a[2]) * e};
}

double level_sequence(const std::vector<double>& times, const std::vector<double>& levels, double i,
                      double n) {
    require(times.size() == levels.size() && !times.empty(), "level_sequence: size mismatch");
    std::vector<Knot> knots;
    knots.reserve(times.size() + 1);
    for (std::size_t k = 0; k < times.size(); ++k) {
        knots.push_back({times[k], levels[k]});
    }
    knots.push_back({n, levels[0]});
    return lane(knots, i);
}

double peak_magnitude(const Rows& rows) {
    double m = 0.0;
    for (const Row& r : rows) {
        for (double v : r) {
            m = std::max(m, std::fabs(v));
        }
    }
    return m;
}

Row scaled(Row r, double factor) {
    for (double& v : r) {
        v *= factor;
    }
    return r;
}

void normalise_peak(Rows& rows, double peak) {
    const double m = peak_magnitude(rows);
    require(m > 0.0, "normalise_peak: all-zero table");
    const double scale = peak / m;
    for (Row& r : rows) {
        r = scaled(r, scale);
    }
}

double stored(const Pattern& p, int i, int axis) {
    return round12(p.rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(axis)]);
}

// Exact equality works because round12 parses the printed decimal, just as a literal is parsed.
// Give expected to at most 12 decimals; a value with a nonzero thirteenth would not match.
bool stores(const Pattern& p, int i, const Row& expected) {
    return stored(p, i, 0) == expected[0] && stored(p, i, 1) == expected[1] && stored(p, i, 2) == expected[2];
}

std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

Pattern make_pattern(std::string name, std::string description, int period, int dimensions,
                     const std::function<Row(int)>& rule) {
    Pattern p;
    p.name = std::move(name);
    p.description = std::move(description);
    p.period = period;
    p.dimensions = dimensions;
    p.rows = tabulate(period, rule);
    return p;
}

// ---------------------------------------------------------------------------
// Drum onsets and instrument signals.

double onset_envelope(double i, double t, double n) {
    // Half-way along each side, at d = -3.2 and d = 14.72, the angle is pi / 4 in size and the
    // weight 0.5. At the limits it is pi / 2, so the envelope meets zero without a jump.
    const double d = circular_distance(i, t, n);
    if (d > -kOnsetRise && d <= 0.0) {
        const double c = std::cos(pi * d / (2.0 * kOnsetRise));
        return c * c;
    }
    if (d > 0.0 && d < kOnsetFall) {
        const double c = std::cos(pi * d / (2.0 * kOnsetFall));
        return c * c;
    }
    return 0.0;
}

std::vector<double> instrument_signal(const std::vector<DrumOnset>& onsets, int n, bool by_velocity) {
    std::vector<double> e(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (const DrumOnset& o : onsets) {
            const double v = onset_envelope(i, o.time, n);
            if (v != 0.0) {
                sum += by_velocity ? o.velocity * v : v;
            }
        }
        e[static_cast<std::size_t>(i)] = sum;
    }
    return e;
}

std::vector<double> weighted_phase(const std::vector<double>& weights) {
    double total = 0.0;
    for (double w : weights) {
        require(w > 0.0, "weighted_phase: weights must be positive");
        total += w;
    }
    std::vector<double> phi(weights.size(), 0.0);
    double run = 0.0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // The phase is taken before its own weight is added: weights 1, 1, 2 give 0, pi / 2 and
        // pi, and the last weight covers the remaining half turn. No weights give an empty result.
        phi[i] = two_pi * run / total;
        run += weights[i];
    }
    return phi;
}

double soft_limit(double u, double knee, double room) {
    const double m = std::fabs(u);
    if (m <= knee) {
        return u;
    }
    // With knee 0.30 and room 0.05, u = 0.35 gives 0.30 + 0.05 tanh(1), about 0.338, and u = -0.35
    // gives the same with a minus sign.
    const double r = knee + room * std::tanh((m - knee) / room);
    return u < 0.0 ? -r : r;
}

}  // namespace gen
