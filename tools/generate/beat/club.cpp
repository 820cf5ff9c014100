// The club collection: the 36 club styles, each rendered by bounce, step,
// orbit and glide, style-major. The description of a pattern is its style's
// label, " \u2014 ", the archetype's club sentence, a blank and the style's
// club note (so a style without a note ends in a blank).
#include <algorithm>
#include <map>

#include "beat/archetypes.hpp"
#include "beat/styles.hpp"
#include "families.hpp"

namespace gen {

const std::vector<Archetype>& club_archetypes() {
    static const std::vector<Archetype> archetypes = {
        {"bounce", "Kick-led bounce.", bounce_rows, {{{0.0, 0.30}, {0.40, 0.68}, {0.0, 0.07}}}},
        {"step", "Snare side-step.", step_rows, {{{0.31, 0.75}, {0.15, 0.36}, {0.0, 0.18}}}},
        {"orbit", "Percussion orbit.", orbit_rows, {{{0.43, 0.62}, {0.49, 0.61}, {0.0, 0.22}}}},
        {"glide", "Bass-and-phrase glide.", glide_rows, {{{0.39, 0.70}, {0.26, 0.49}, {0.33, 0.49}}}},
    };
    return archetypes;
}

namespace {

const char* const kDash = " \u2014 ";

// Dimensions a club archetype's table declares for a style.
int club_dimensions(const Style& s, const std::string& motion) {
    if (motion == "bounce" || motion == "step") {
        return s.flat ? 2 : 3;
    }
    if (motion == "orbit") {
        return std::string(s.key) == "four_floor" ? 2 : 3;
    }
    return 3;
}

// The bare pulse worked through, and the house rows, exactly as stored.
void check_worked_values(const std::map<std::string, const Pattern*>& by_name) {
    auto row = [&](const char* name, int i, const Row& want) {
        const Pattern& p = *by_name.at(name);
        require(stores(p, i, want), std::string("pattern ") + name + ": row " + std::to_string(i) + " stores (" +
                                        text12(stored(p, i, 0)) + ", " + text12(stored(p, i, 1)) + ", " +
                                        text12(stored(p, i, 2)) + "), not (" + text12(want[0]) + ", " +
                                        text12(want[1]) + ", " + text12(want[2]) + ")");
    };
    row("beat_four_floor_bounce", 0, {0.0, 0.55, 0.0});
    row("beat_four_floor_bounce", 16, {0.0, 0.237554171499, 0.0});
    row("beat_four_floor_bounce", 30, {0.0, 0.0, 0.0});
    row("beat_four_floor_bounce", 60, {0.0, 0.1697620561, 0.0});
    row("beat_four_floor_step", 0, {0.42, -0.22, 0.0});
    row("beat_four_floor_step", 64, {-0.42, -0.22, 0.0});
    row("beat_four_floor_orbit", 0, {0.58, 0.0, 0.0});
    row("beat_four_floor_orbit", 64, {0.0, 0.58, 0.0});
    row("beat_four_floor_glide", 0, {0.13, 0.0, 0.14});
    const char* house = "beat_house_classic_bounce";
    for (int i : {0, 128, 256, 384}) {
        row(house, i, {0.0, 0.5356, 0.0});
    }
    for (int k = 0; k < 4; ++k) {
        row(house, 64 + 128 * k, {k % 2 == 0 ? 0.243 : -0.243, 0.3376, 0.0});
    }
    for (int i = 32; i < 512; i += 64) {
        row(house, i, {0.0, -0.02232, 0.0});
    }
}

}  // namespace

void club_collection(Collection& c, const ScoreBook& scores) {
    const std::vector<Style>& styles = beat_styles();
    require(styles.size() == 68, "beat styles: 68 expected");
    require(std::count_if(styles.begin(), styles.end(), [](const Style& s) { return s.flat; }) == 24,
            "beat styles: bounce and step keep to two dimensions for 24 styles");
    const std::size_t first = c.patterns.size();
    int blank_ends = 0;

    // The further styles' renderings by these archetypes belong to the
    // dancefloor collection, which renders and checks them by the same rules.
    for (std::size_t s = 0; s < static_cast<std::size_t>(kClubStyleCount); ++s) {
        const Style& style = styles[s];
        const Drums drums = style_drums(style, scores);
        for (const Archetype& arch : club_archetypes()) {
            Pattern p = render(style, drums, arch, std::string(style.label) + kDash + arch.sentence + " " + style.note,
                               club_dimensions(style, arch.key));
            blank_ends += p.description.back() == ' ' ? 1 : 0;
            c.patterns.push_back(std::move(p));
        }
    }
    std::map<std::string, const Pattern*> by_name;
    for (std::size_t k = first; k < c.patterns.size(); ++k) {
        by_name.emplace(c.patterns[k].name, &c.patterns[k]);
    }
    check_worked_values(by_name);

    // The ends of the listing and the blank ends; the library's figures hold
    // the collection's count, periods and dimensions.
    require(c.patterns[first].name == "beat_four_floor_bounce" && c.patterns.back().name == "beat_amapiano_glide",
            "club: listing must run from beat_four_floor_bounce to beat_amapiano_glide");
    require(blank_ends == 72, "club: 72 descriptions end in a blank, not " + std::to_string(blank_ends));
}

}  // namespace gen
