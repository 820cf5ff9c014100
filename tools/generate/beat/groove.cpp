/*
 * Measures how far apart the rendered styles lie and how much a style changes when its hats,
 * swing, ghosts or bass are taken out. check_groove and groove_report both begin by rendering a
 * grid of archetypes by styles, which the later steps only read. An ablation cuts the score,
 * renders it again and compares the result with the grid's rows for the same style. check_groove
 * holds the results to fixed floors, while groove_report prints them and enforces none.
 */
#include "beat/groove.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <sstream>

#include "beat/styles.hpp"

namespace gen {

// Root mean square difference of two loops, divided by their pooled root mean square size, so the
// result does not depend on scale. Both loops repeat up to their common period: 512 and 768 rows
// are compared over 1536. Identical loops give 0 and exact opposites give 2. Neither loop may be
// empty.
double relative_distance(const Rows& a, const Rows& b) {
    const std::size_t na = a.size();
    const std::size_t nb = b.size();
    const std::size_t l = std::lcm(na, nb);
    double diff = 0.0;
    for (std::size_t i = 0; i < l; ++i) {
        const Row& p = a[i % na];
        const Row& q = b[i % nb];
        for (std::size_t k = 0; k < 3; ++k) {
            diff += (p[k] - q[k]) * (p[k] - q[k]);
        }
    }
    // One pass over a loop's own rows is enough, because the common period holds a whole number of
    // its repeats and so has the same mean.
    auto mean_square = [](const Rows& r) {
        double s = 0.0;
        for (const Row& row : r) {
            s += row[0] * row[0] + row[1] * row[1] + row[2] * row[2];
        }
        return s / static_cast<double>(r.size());
    };
    const double own = std::sqrt((mean_square(a) + mean_square(b)) / 2.0);
    return own == 0.0 ? 0.0 : std::sqrt(diff / static_cast<double>(l)) / own;
}

// Copies the score without the chosen element. `changed` is reset on entry and reports whether
// anything was taken out, which lets ablation_changes pass over styles the cut does not touch.
Score ablated(const Score& score, Ablation what, bool& changed) {
    Score out = score;
    out.lanes.clear();
    changed = false;
    for (const Lane& lane : score.lanes) {
        if ((what == Ablation::hats && lane.group == Group::hat) ||
            (what == Ablation::bass && lane.group == Group::bass)) {
            changed = true;
            continue;
        }
        Lane kept = lane;
        kept.notes.clear();
        for (Note n : lane.notes) {
            if (what == Ablation::ghosts && lane.group == Group::snare && n.level <= 4) {
                changed = true;
                continue;
            }
            if (what == Ablation::swing && n.swing.num != 0) {
                // The note's time already includes its swing, so the delay is subtracted in exact
                // fractions: time 104/3 with swing 8/3 gives (104 * 3 - 8 * 3) / 9 = 32. Clearing
                // the swing afterwards also keeps the note out of the swung list in drums_of, so
                // Vlate goes with the delay.
                n.time = make_rational(n.time.num * n.swing.den - n.swing.num * n.time.den, n.time.den * n.swing.den);
                n.swing = Rational{};
                changed = true;
            }
            kept.notes.push_back(n);
        }
        if (!kept.notes.empty()) {
            out.lanes.push_back(std::move(kept));
        }
    }
    return out;
}

Rows rendered_rows(const Archetype& arch, const Score& score) { return arch.rule(drums_of(score)); }

// Pairs exempt from the distance floor, matched in either order. Adding a pair here also removes
// it from the closest-pair search and the report's counts.
bool variant_pair(const std::string& a, const std::string& b) {
    static const std::vector<std::pair<std::string, std::string>> pairs = {
        {"amen_four_bar", "amen_no_ghosts"}, {"son_clave_32", "son_clave_23"}, {"dembow", "dembow_push"}};
    for (const auto& [p, q] : pairs) {
        if ((a == p && b == q) || (a == q && b == p)) {
            return true;
        }
    }
    return false;
}

namespace {

// The floors are relative distances, so 0.05 means five per cent of the pooled size, and a value
// equal to its floor passes. The report's headings spell out 0.05 as text and have to follow a
// change here.
constexpr double kDistanceFloor = 0.05;
constexpr double kHatFloor = 0.10;
constexpr int kHatArchetypes = 8;
constexpr double kSwingFloor = 0.05;
constexpr int kSwingArchetypes = 6;

// The pointers lead into the static tables behind the two accessor functions, so they stay valid
// after this returns. The club archetypes come first, which fixes the archetype index throughout
// the grid.
std::vector<const Archetype*> all_archetypes() {
    std::vector<const Archetype*> out;
    for (const Archetype& a : club_archetypes()) {
        out.push_back(&a);
    }
    for (const Archetype& a : dancefloor_archetypes()) {
        out.push_back(&a);
    }
    return out;
}

double median(std::vector<double> v) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

struct Grid {
    std::vector<std::string> styles;
    std::vector<const Archetype*> archetypes;
    std::vector<std::vector<Rows>> rows;  // [archetype][style]
};

Grid grid_of(const ScoreBook& scores) {
    Grid g;
    g.styles = beat_style_keys();
    g.archetypes = all_archetypes();
    g.rows.assign(g.archetypes.size(), std::vector<Rows>(g.styles.size()));
    for (std::size_t s = 0; s < g.styles.size(); ++s) {
        // The drums depend on the style alone, so they are derived once and shared by all
        // archetypes.
        const Drums drums = drums_of(scores.at(g.styles[s]));
        for (std::size_t a = 0; a < g.archetypes.size(); ++a) {
            g.rows[a][s] = g.archetypes[a]->rule(drums);
        }
    }
    return g;
}

struct Closest {
    double distance = 1e9;
    std::size_t a = 0;
    std::size_t b = 0;
};

// The strict comparison keeps the first pair in style order when distances tie.
Closest closest_pair(const Grid& g, std::size_t arch) {
    Closest c;
    for (std::size_t i = 0; i < g.styles.size(); ++i) {
        for (std::size_t j = i + 1; j < g.styles.size(); ++j) {
            if (variant_pair(g.styles[i], g.styles[j])) {
                continue;
            }
            const double d = relative_distance(g.rows[arch][i], g.rows[arch][j]);
            if (d < c.distance) {
                c = {d, i, j};
            }
        }
    }
    return c;
}

// Per archetype, the changes of the styles the ablation touches, in style order.
std::vector<std::vector<std::pair<std::size_t, double>>> ablation_changes(const Grid& g, const ScoreBook& scores,
                                                                          Ablation what) {
    // Each touched style is appended to every archetype's list in the same pass, so entry k names
    // the same style in all of them. check_swing and the report rely on this when they read the
    // style from list 0.
    std::vector<std::vector<std::pair<std::size_t, double>>> out(g.archetypes.size());
    for (std::size_t s = 0; s < g.styles.size(); ++s) {
        bool changed = false;
        const Score cut = ablated(scores.at(g.styles[s]), what, changed);
        // Leaving untouched styles out keeps their zero changes from dragging the medians down.
        if (!changed) {
            continue;
        }
        const Drums drums = drums_of(cut);
        for (std::size_t a = 0; a < g.archetypes.size(); ++a) {
            out[a].emplace_back(s, relative_distance(g.rows[a][s], g.archetypes[a]->rule(drums)));
        }
    }
    return out;
}

std::string fixed(double v, int places = 3) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", places, v);
    return buf;
}

// An unknown style gives styles.size(), and callers index with the result directly, so they must
// pass a key the grid holds.
std::size_t index_of(const Grid& g, const std::string& style) {
    return static_cast<std::size_t>(std::find(g.styles.begin(), g.styles.end(), style) - g.styles.begin());
}

// Longest run of rows within 0.01 of the origin, around the loop.
int longest_rest(const Rows& rows) {
    const std::size_t n = rows.size();
    int best = 0;
    int run = 0;
    // Two laps let a rest that crosses the loop's seam count as one run: with n = 512, rows 500 to
    // 511 and 0 to 9 give 22. A loop wholly at rest would reach 2n, hence the cap on return.
    for (std::size_t k = 0; k < 2 * n; ++k) {
        const Row& r = rows[k % n];
        if (std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]) < 0.01) {
            ++run;
            best = std::max(best, run);
        } else {
            run = 0;
        }
    }
    return std::min(best, static_cast<int>(n));
}

}  // namespace

namespace {

void check_distances(const Grid& g) {
    for (std::size_t a = 0; a < g.archetypes.size(); ++a) {
        for (std::size_t i = 0; i < g.styles.size(); ++i) {
            for (std::size_t j = i + 1; j < g.styles.size(); ++j) {
                if (variant_pair(g.styles[i], g.styles[j])) {
                    continue;
                }
                const double d = relative_distance(g.rows[a][i], g.rows[a][j]);
                // The distance is printed to four places because three would show a failing 0.0496
                // as 0.050.
                require(d >= kDistanceFloor, std::string("beat grid: ") + g.archetypes[a]->key + " renders " +
                                                 g.styles[i] + " and " + g.styles[j] + " only " + fixed(d, 4) +
                                                 " apart (at least " + fixed(kDistanceFloor, 2) + ")");
            }
        }
    }
}

// Takes the median change over the styles with hats for each archetype, then counts the archetypes
// whose median reaches the floor. Single styles may therefore change little, and so may some
// archetypes, as long as eight reach it.
void check_hats(const Grid& g, const ScoreBook& scores) {
    const auto hats = ablation_changes(g, scores, Ablation::hats);
    int showing = 0;
    for (const auto& per : hats) {
        std::vector<double> v;
        for (const auto& [s, d] : per) {
            v.push_back(d);
        }
        showing += median(v) >= kHatFloor ? 1 : 0;
    }
    require(showing >= kHatArchetypes, "beat grid: removing the hats changes the styles by a median of at least " +
                                           fixed(kHatFloor, 2) + " in " + std::to_string(showing) +
                                           " archetypes, not " + std::to_string(kHatArchetypes));
}

void check_swing(const Grid& g, const ScoreBook& scores) {
    const auto swing = ablation_changes(g, scores, Ablation::swing);
    // Unlike the hats, swing is judged style by style, so one weak style cannot hide behind a
    // median. With no swung style the loop has nothing to check.
    for (std::size_t k = 0; k < swing[0].size(); ++k) {
        int shown = 0;
        for (const auto& per : swing) {
            shown += per[k].second >= kSwingFloor ? 1 : 0;
        }
        require(shown >= kSwingArchetypes, "beat grid: removing the swing of " + g.styles[swing[0][k].first] +
                                               " changes " + std::to_string(shown) + " archetypes by at least " +
                                               fixed(kSwingFloor, 2) + ", not " + std::to_string(kSwingArchetypes));
    }
}

}  // namespace

// The whole grid is rendered whichever floor is chosen; `which` only selects the checks that
// follow.
void check_groove(const ScoreBook& scores, GrooveFloor which) {
    const Grid g = grid_of(scores);
    if (which == GrooveFloor::all || which == GrooveFloor::distance) {
        check_distances(g);
    }
    if (which == GrooveFloor::all || which == GrooveFloor::hats) {
        check_hats(g, scores);
    }
    if (which == GrooveFloor::all || which == GrooveFloor::swing) {
        check_swing(g, scores);
    }
}

std::string groove_report(const ScoreBook& scores) {
    const Grid g = grid_of(scores);
    std::ostringstream out;
    const std::vector<std::pair<std::string, std::string>> named = {{"speed_garage", "bassline"},
                                                                    {"house_shuffle", "disco"},
                                                                    {"house_shuffle", "techno_drive"},
                                                                    {"ukg_two_step", "dnb_two_step"}};
    out << "Distances (relative RMS): closest pair per archetype, pairs under 0.05, named pairs\n";
    out << "archetype   closest                                   below";
    for (const auto& [p, q] : named) {
        out << "  " << p.substr(0, 6) << "/" << q.substr(0, 6);
    }
    out << "\n";
    std::vector<double> named_sum(named.size(), 0.0);
    for (std::size_t a = 0; a < g.archetypes.size(); ++a) {
        const Closest c = closest_pair(g, a);
        int below = 0;
        for (std::size_t i = 0; i < g.styles.size(); ++i) {
            for (std::size_t j = i + 1; j < g.styles.size(); ++j) {
                if (!variant_pair(g.styles[i], g.styles[j]) &&
                    relative_distance(g.rows[a][i], g.rows[a][j]) < kDistanceFloor) {
                    ++below;
                }
            }
        }
        char line[256];
        std::snprintf(line, sizeof line, "%-11s %-34s %.4f %5d", g.archetypes[a]->key,
                      (g.styles[c.a] + "/" + g.styles[c.b]).c_str(), c.distance, below);
        out << line;
        for (std::size_t k = 0; k < named.size(); ++k) {
            const double d =
                relative_distance(g.rows[a][index_of(g, named[k].first)], g.rows[a][index_of(g, named[k].second)]);
            named_sum[k] += d;
            out << "         " << fixed(d, 3);
        }
        out << "\n";
        int listed = 0;
        // The second scan is skipped when nothing fell below the floor, and it lists at most
        // twelve pairs per archetype, while the count above covers them all.
        for (std::size_t i = 0; i < g.styles.size() && below > 0; ++i) {
            for (std::size_t j = i + 1; j < g.styles.size() && listed < 12; ++j) {
                const double d = relative_distance(g.rows[a][i], g.rows[a][j]);
                if (!variant_pair(g.styles[i], g.styles[j]) && d < kDistanceFloor) {
                    out << "    under the floor: " << g.styles[i] << "/" << g.styles[j] << " " << fixed(d, 4) << "\n";
                    ++listed;
                }
            }
        }
    }
    out << "mean over archetypes                                        ";
    for (double s : named_sum) {
        out << "         " << fixed(s / static_cast<double>(g.archetypes.size()), 3);
    }
    out << "\n\n";

    const auto hats = ablation_changes(g, scores, Ablation::hats);
    const auto swing = ablation_changes(g, scores, Ablation::swing);
    const auto ghosts = ablation_changes(g, scores, Ablation::ghosts);
    const auto bass = ablation_changes(g, scores, Ablation::bass);
    out << "Ablation (relative RMS change): median over the styles that have the group; swing: min over swung "
           "styles\n";
    out << "archetype    hats(" << hats[0].size() << ")  ghosts(" << ghosts[0].size() << ")  bass(" << bass[0].size()
        << ")  swing-min(" << swing[0].size() << ")  swing-median\n";
    for (std::size_t a = 0; a < g.archetypes.size(); ++a) {
        auto values = [](const std::vector<std::pair<std::size_t, double>>& per) {
            std::vector<double> v;
            for (const auto& [s, d] : per) {
                v.push_back(d);
            }
            return v;
        };
        const std::vector<double> sw = values(swing[a]);
        char line[256];
        // The empty case is tested first because min_element would return the end iterator, which
        // must not be dereferenced.
        std::snprintf(line, sizeof line, "%-11s %8.3f %10.3f %8.3f %13.3f %14.3f\n", g.archetypes[a]->key,
                      median(values(hats[a])), median(values(ghosts[a])), median(values(bass[a])),
                      sw.empty() ? 0.0 : *std::min_element(sw.begin(), sw.end()), median(sw));
        out << line;
    }
    out << "\nSwing removed, per swung style: archetypes changed by at least 0.05, and the change per archetype\n";
    out << "style              n>=0.05";
    for (const Archetype* a : g.archetypes) {
        out << " " << std::string(a->key).substr(0, 5);
    }
    out << "\n";
    for (std::size_t k = 0; k < swing[0].size(); ++k) {
        int shown = 0;
        for (const auto& per : swing) {
            shown += per[k].second >= kSwingFloor ? 1 : 0;
        }
        char head[64];
        std::snprintf(head, sizeof head, "%-18s %7d", g.styles[swing[0][k].first].c_str(), shown);
        out << head;
        for (const auto& per : swing) {
            out << " " << fixed(per[k].second, 3);
        }
        out << "\n";
    }

    // The two amen studies: the largest difference per archetype over all
    // rows and over the rows no ghost's envelope reaches.
    const std::size_t four = index_of(g, "amen_four_bar");
    const std::size_t plain = index_of(g, "amen_no_ghosts");
    std::vector<double> ghost_times;
    for (const Lane& lane : scores.at("amen_four_bar").lanes) {
        for (const Note& n : lane.notes) {
            // This must stay the same ghost test as in drums_of, or the rows treated as near a
            // ghost would not match the ghosts rendered.
            if (lane.group == Group::snare && n.level <= 4) {
                ghost_times.push_back(n.time.value());
            }
        }
    }
    // The same row index is used for both studies, so they need equal periods.
    const int n = static_cast<int>(g.rows[0][four].size());
    out << "\namen_four_bar vs amen_no_ghosts: largest |row difference| (any axis), everywhere / beyond the ghosts' "
           "envelopes / a beat or more after a ghost\n";
    for (std::size_t a = 0; a < g.archetypes.size(); ++a) {
        double all = 0.0;
        double away = 0.0;
        double beat = 0.0;
        for (int i = 0; i < n; ++i) {
            double m = 0.0;
            for (std::size_t k = 0; k < 3; ++k) {
                m = std::max(m, std::fabs(g.rows[a][four][static_cast<std::size_t>(i)][k] -
                                          g.rows[a][plain][static_cast<std::size_t>(i)][k]));
            }
            bool near = false;
            bool within_beat = false;
            for (double t : ghost_times) {
                near = near || onset_envelope(i, t, n) != 0.0;
                // Rows since the ghost, counted around the loop; adding 2n keeps the fmod argument
                // positive. With n = 512, row 10 and a ghost at 500, 534 wraps to 22, which is
                // under the 64 rows of a beat.
                const double after = std::fmod(i - t + 2.0 * n, static_cast<double>(n));
                within_beat = within_beat || after < 64.0 || onset_envelope(i, t, n) != 0.0;
            }
            all = std::max(all, m);
            // Differences can remain here because a ghost also alters the float gaps found by
            // drums_of, which reach past its envelope.
            away = near ? away : std::max(away, m);
            beat = within_beat ? beat : std::max(beat, m);
        }
        char line[128];
        std::snprintf(line, sizeof line, "%-11s %.4f  %.4f  %.4f\n", g.archetypes[a]->key, all, away, beat);
        out << line;
    }

    out << "\nLongest rest within 0.01 of the origin, beats (the style)\n";
    for (std::size_t a = 0; a < g.archetypes.size(); ++a) {
        int best = 0;
        std::size_t where = 0;
        for (std::size_t s = 0; s < g.styles.size(); ++s) {
            const int r = longest_rest(g.rows[a][s]);
            // Ties keep the earliest style, and a best of 0 prints a dash since `where` then names
            // no real result. The length is in rows, so 96 prints as 1.500 beats.
            if (r > best) {
                best = r;
                where = s;
            }
        }
        char line[128];
        std::snprintf(line, sizeof line, "%-11s %.3f (%s)\n", g.archetypes[a]->key, best / 64.0,
                      best == 0 ? "-" : g.styles[where].c_str());
        out << line;
    }
    return out.str();
}

}  // namespace gen
