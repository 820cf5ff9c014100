// The dancefloor collection: first the 36 club styles, each rendered by the
// twelve archetypes surge to ricochet, then the 32 further styles, each
// rendered by all sixteen (the club four by their unchanged club rules),
// style-major. A description is the style's label, " \u2014 " and the
// motion's dancefloor text; no club note appears here. Every surge to
// ricochet table uses depth; bounce and step keep to two dimensions for the
// flat further styles (jersey_five, baile_toms), which move on x.
#include <map>
#include <utility>

#include "beat/archetypes.hpp"
#include "beat/groove.hpp"
#include "beat/styles.hpp"
#include "families.hpp"

namespace gen {

const std::vector<Archetype>& dancefloor_archetypes() {
    static const std::vector<Archetype> archetypes = {
        {"surge", "Forward surge. Kick thrust through depth with contrasting snare lift and hat detail.",
         surge_rows, {{{0.12, 0.21}, {0.12, 0.36}, {0.37, 0.68}}}},
        {"recoil", "Backbeat recoil. Snare pushes sideways; kick counters downward; delayed echo draws back.",
         recoil_rows, {{{0.11, 0.64}, {0.20, 0.31}, {0.06, 0.26}}}},
        {"flutter", "Upper-percussion flutter. Hat and shaker tremors over a wider kick/snare arc.", flutter_rows,
         {{{0.26, 0.54}, {0.15, 0.35}, {0.17, 0.29}}}},
        {"dive", "Bass-led dive. Bass drives a broad depth plunge with alternating drum counterweight.", dive_rows,
         {{{0.17, 0.49}, {0.05, 0.19}, {0.22, 0.92}}}},
        {"pendulum", "Weighted pendulum. A hanging arc whose amplitude and angular speed respond to the score.",
         pendulum_rows, {{{0.46, 0.56}, {0.19, 0.20}, {0.15, 0.26}}}},
        {"figure8", "Woven figure eight. Two crossing lobes expand at kicks with a lifted snare crossing.",
         figure8_rows, {{{0.55, 0.65}, {0.38, 0.44}, {0.12, 0.20}}}},
        {"box", "Rounded corner tour. Rhythm-weighted phase travels around four softened corners.", box_rows,
         {{{0.48, 0.52}, {0.46, 0.50}, {0.09, 0.29}}}},
        {"corkscrew", "Closed corkscrew. Two orbital turns ride a depth wave with percussion-driven radius.",
         corkscrew_rows, {{{0.50, 0.60}, {0.43, 0.58}, {0.42, 0.60}}}},
        {"spiral", "Breathing spiral. A contracting and expanding double-turn path with a continuous seam.",
         spiral_rows, {{{0.59, 0.68}, {0.54, 0.64}, {0.19, 0.34}}}},
        {"slalom", "Drum slalom. S-shaped travel with kick lift, snare cutbacks and depth counter-motion.",
         slalom_rows, {{{0.58, 0.66}, {0.27, 0.41}, {0.26, 0.40}}}},
        {"spring", "Causal spring. An event starts at rest, then drives a damped ringing excursion.", spring_rows,
         {{{0.15, 0.67}, {0.06, 0.37}, {0.11, 0.60}}}},
        {"ricochet",
         "Directional ricochet. Successive onsets send smooth excursions toward a cyclic series of targets.",
         ricochet_rows, {{{0.19, 0.86}, {0.24, 0.92}, {0.13, 0.48}}}},
    };
    return archetypes;
}

namespace {

const char* const kDash = " \u2014 ";

// The dancefloor texts of the club four, for the further styles.
const std::map<std::string, std::string>& club_four_texts() {
    static const std::map<std::string, std::string> texts = {
        {"bounce", "Kick-led bounce. Original Club 05 kick-led downstroke and side accents."},
        {"step", "Snare side-step. Original Club 05 alternating lateral kick and snare gestures."},
        {"orbit", "Percussion orbit. Original Club 05 event-weighted orbital speed, radius and depth."},
        {"glide", "Bass / phrase glide. Original Club 05 continuous phrase path with bass excursions."},
    };
    return texts;
}

int dancefloor_dimensions(const Style& s, const std::string& motion) {
    return (motion == "bounce" || motion == "step") && s.flat ? 2 : 3;
}

}  // namespace

void dancefloor_collection(Collection& c, const ScoreBook& scores) {
    const std::vector<Style>& styles = beat_styles();
    const std::size_t first = c.patterns.size();

    for (std::size_t s = 0; s < styles.size(); ++s) {
        const Style& style = styles[s];
        const bool club = s < static_cast<std::size_t>(kClubStyleCount);
        const Drums drums = style_drums(style, scores);
        std::vector<std::pair<const Archetype*, std::string>> motions;
        if (!club) {
            for (const Archetype& a : club_archetypes()) {
                motions.emplace_back(&a, club_four_texts().at(a.key));
            }
        }
        for (const Archetype& a : dancefloor_archetypes()) {
            motions.emplace_back(&a, a.sentence);
        }
        for (const auto& [arch, text] : motions) {
            c.patterns.push_back(render(style, drums, *arch, std::string(style.label) + kDash + text,
                                        dancefloor_dimensions(style, arch->key)));
        }
    }

    // The ends of the listing; the library's figures hold the collection's
    // count, periods and dimensions.
    require(c.patterns[first].name == "beat_four_floor_surge" &&
                c.patterns.back().name == "beat_dembow_push_ricochet",
            "dancefloor: listing must run from beat_four_floor_surge to beat_dembow_push_ricochet");

    // The grid as a whole: distinct styles, hats and swing that show.
    check_groove(scores);
}

}  // namespace gen
