// The six collections in registry order, each listing its families in order.
#include "collections.hpp"

#include "beat/score.hpp"
#include "beat/styles.hpp"
#include "families.hpp"

namespace gen {

// Reads the scores once, before any family runs, and hands the same book to the club and
// dancefloor collections. The order of the calls matters: a family such as accent_walk_family
// appends its patterns to the collection it is given, so moving a call moves its tables.
std::vector<Collection> build_collections(const std::string& score_dir) {
    const ScoreBook scores = read_score_book(score_dir, beat_style_keys());
    std::vector<Collection> all;

    Collection initial{"initial", "velmora_initial", {}};
    lfo_initial(initial);
    rhythm_initial(initial);
    rudiment_family(initial);
    ease_family(initial);
    akwf_family(initial);
    groove_family(initial);
    all.push_back(std::move(initial));

    Collection expansion{"expansion", "velmora_expansion", {}};
    lfo_expansion(expansion);
    path_family(expansion);
    rhythm_expansion(expansion);
    all.push_back(std::move(expansion));

    Collection atlas{"atlas", "velmora_atlas", {}};
    // The braced list needs a single function type for auto, so it takes only families called with
    // the collection alone. One that needs more, as club_collection needs the scores, is called
    // directly.
    for (auto family : {wave_family, env_family, seq_family, noise_family, orbit_harmonic_family,
                        weave_family, polar_family, spiro_family, space_family, mech_family,
                        euclid_family, poly_family, meter_family, swing_family, stick_study_family,
                        gesture_family}) {
        family(atlas);
    }
    all.push_back(std::move(atlas));
    Collection continuum{"continuum", "velmora_continuum", {}};
    for (auto family : {ribbon_family, contour_family, silhouette_family, spline_family, tour_family,
                        scan_family, reach_family, surface_family, braid_family, arm_coupled_family,
                        dwell_family, packet_family, canon_family, echo_family, ladder_family,
                        necklace_family, accent_walk_family, triplet_family, dialogue_family,
                        burst_family}) {
        family(continuum);
    }
    all.push_back(std::move(continuum));
    // The keys club and dancefloor are matched literally by check_collections, which demands one
    // em dash in their descriptions and none elsewhere; a renamed key would fail there.
    Collection club{"club", "velmora_club", {}};
    club_collection(club, scores);
    all.push_back(std::move(club));
    Collection dancefloor{"dancefloor", "velmora_dancefloor", {}};
    dancefloor_collection(dancefloor, scores);
    all.push_back(std::move(dancefloor));
    return all;
}

}  // namespace gen
