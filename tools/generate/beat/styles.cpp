// Style keys, labels, club notes, periods and which styles carry no depth
// lane. A label or note says only what its score holds.
#include "styles.hpp"

namespace gen {

// Holds the table of beat styles and hands it out in two forms: whole rows by reference, and a
// fresh list of the keys alone. Both come from the one table, so a row added here appears in both,
// at the same position. The key is more than a label, because read_score_book takes a list of such
// names and reads the score of each from a file called after it. Renaming a style therefore goes
// together with renaming its score file, and adding one calls for a new score.
const std::vector<Style>& beat_styles() {
    // Built on the first call and kept until the program ends, so later calls share one table and
    // its initialisation is safe when threads race for it. Rows are filled by position: key,
    // label, note, period and a flag, so two texts swapped by mistake would still compile. The
    // period is in pips at 256 a bar: the three-bar polymeter row has 768 and the four-bar break
    // 1024. The score reader accepts one to four bars, which puts a readable score's period
    // between 256 and 1024. An empty note means there is nothing to add to the label.
    static const std::vector<Style> styles = {
        {"four_floor", "Four to the floor / bare pulse",
         "Equal quarter-note kicks only. This shared foundation is not itself a complete genre.", 256, true},
        {"house_classic", "House / kick-clap-offbeat hat", "", 512, true},
        {"house_shuffle", "House / shuffled hats", "", 512, true},
        {"house_jack", "Jackin house / ghost-kick turnaround",
         "Original swung variant: extra ghost kicks and claps; not a transcription of a named track.", 512, true},
        {"techno_drive", "Techno / straight driving pulse", "", 512, true},
        {"techno_toms", "Techno / tom conversation", "", 512, true},
        {"techno_broken", "Techno / broken kick study",
         "A deliberately broken alternative; not all techno uses a quarter-note kick.", 512, true},
        {"techno_polymeter", "Techno / three-step percussion cycle",
         "Original three-sixteenth percussion cycle over 4/4: both layers close after three bars.", 768, true},
        {"ukg_two_step", "UK garage / two-step foundation",
         "Backbeats on 2/4; the second kick sits on the & of 3. Off-grid hats supply shuffle.", 512, true},
        {"ukg_skip", "UK garage / skipping answer", "", 512, true},
        {"ukg_four_four", "UK garage / four-four shuffle",
         "Garage also has a four-to-the-floor branch; it is not all two-step.", 512, true},
        {"speed_garage", "Speed garage / offbeat bass answers",
         "Bass onsets are included as movement cues. The demonstration audio uses a simple synthesiser, "
         "not a sampled bass patch named after a recording.",
         512, false},
        {"bassline", "Bassline / syncopated low-end hooks", "", 512, false},
        {"grime_sparse", "Grime / sparse square-cut backbeat", "", 512, true},
        {"grime_syncopated", "Grime / displaced snare conversation",
         "A 140 BPM syncopated study; grime has no single mandatory snare pattern.", 512, true},
        {"grime_half", "Grime / half-time negative space", "", 512, false},
        {"drill_tresillo", "UK drill / grouped hats",
         "3+3+2 sixteenth grouping is not a tuplet: the grid here remains straight.", 512, false},
        {"drill_displaced", "UK drill / moving second-bar snare",
         "Snare: beat 3 in bar one, beat 4 in bar two. This is one common design, not a rule for all drill.", 512,
         false},
        {"drill_rolls", "UK drill / true triplet hat fill",
         "The added hat fill uses rational tuplets; grouped hats and triplet rolls remain distinct concepts.", 512,
         false},
        {"amen_four_bar", "Amen break / four-bar structural study",
         "Credit: the break's original recording and its drummer. Four bars, not a two-bar loop; timing and "
         "velocities are approximations, not measured from the recording.",
         1024, false},
        {"amen_no_ghosts", "Amen break / remove the ghost snares",
         "This A/B study removes only the quiet snares: a simplified version of the break.", 1024, false},
        {"jungle_chops", "Jungle / rearranged break fragments",
         "A newly arranged chopped-break pattern, not the break's own sequence.", 512, true},
        {"jungle_ghosts", "Jungle / ghosts and snare rolls", "", 512, true},
        {"jungle_switch", "Jungle / full-time to half-time answer",
         "Four-bar original phrase: the final half uses fewer main snares, not a tempo change.", 1024, true},
        {"dnb_two_step", "Drum & bass / two-step foundation", "", 512, true},
        {"dnb_rolling", "Drum & bass / rolling ghosts", "", 512, true},
        {"dnb_half", "Drum & bass / half-time space", "", 512, false},
        {"dubstep_half", "Dubstep / half-step anchor", "", 512, false},
        {"dubstep_skip", "Dubstep / skippy half-step", "", 512, false},
        {"trap_trills", "Trap / half-time and hat trills", "", 512, false},
        {"electro", "Electro / broken machine groove", "", 512, true},
        {"trance", "Trance / offbeat lift",
         "Offbeat bass/pulse is included. A rhythmic sketch cannot supply trance harmony, timbre or arrangement.",
         512, false},
        {"rave_breaks", "Rave / four-floor plus break layer", "", 512, true},
        {"dembow", "Reggaeton / dembow answer",
         "Quarter-note kick version with offbeat snare answers; one useful dembow foundation, not every "
         "dancehall rhythm.",
         512, true},
        {"disco", "Disco / lively hat accents", "", 512, true},
        {"amapiano", "Amapiano / shaker and bass-percussion study",
         "An original percussion and log-drum-style bass rhythm. Pitched bass is a cue lane, not a downloaded "
         "sample.",
         512, false},
        // dancefloor only
        {"jersey_five", "Jersey / five-kick foundation", "", 512, true},
        {"jersey_call", "Jersey / call and turnaround", "", 512, false},
        {"footwork_triplet", "Footwork / triplet bass reply", "", 512, false},
        {"footwork_sparse", "Footwork / interrupted half-time", "", 512, false},
        {"funky_toms", "UK funky / tom-led skips", "", 512, false},
        {"funky_syncopated", "UK funky / broken response", "", 512, false},
        {"broken_push", "Broken beat / early-and-late answers", "", 512, false},
        {"broken_shuffle", "Broken beat / shuffled rim circuit", "", 512, false},
        {"afro_bell", "Afro house / bell and kick weave", "", 512, false},
        {"afro_cross", "Afro house / three-over-four percussion", "", 512, false},
        {"gqom_space", "Gqom / broken-kick space study", "", 512, false},
        {"gqom_exchange", "Gqom / staggered drum exchange", "", 512, false},
        {"baile_toms", "Baile funk / low-drum conversation", "", 512, true},
        {"baile_response", "Baile funk / syncopated answer", "", 512, false},
        {"reggae_one_drop", "Reggae / one-drop foundation", "", 512, false},
        {"reggae_steppers", "Dub / steppers foundation", "", 512, false},
        {"reggae_rockers", "Reggae / kick-on-one-and-three study", "", 512, false},
        {"son_clave_32", "Latin club / 3-2 son clave", "", 512, false},
        {"son_clave_23", "Latin club / 2-3 son clave", "", 512, false},
        {"psy_rolling", "Psy / straight rolling bass gaps", "", 512, false},
        {"psy_offbeat", "Trance / offbeat bass exchange", "", 512, false},
        {"hard_reverse", "Hard dance / delayed bass swell cues", "", 512, false},
        {"italo_machine", "Italo / machine rim conversation", "", 512, false},
        {"electro_robot", "Electro / asymmetric machine break", "", 512, false},
        {"acid_percussion", "Acid house / syncopated machine accents", "", 512, false},
        {"techno_rumble", "Techno / delayed low-end answer", "", 512, false},
        {"ukg_rim_shuffle", "Garage / rim-led skipping pocket", "", 512, false},
        {"dnb_push", "DnB / kick pickup and ghost reply", "", 512, false},
        {"jungle_switchback", "Jungle / two-bar switchback", "", 512, false},
        {"amapiano_answer", "Amapiano / log-like bass answer", "", 512, false},
        {"dancehall_space", "Dancehall / spacious offbeat replies", "", 512, false},
        {"dembow_push", "Reggaeton / dembow with pickup answer", "", 512, false},
    };
    // Returning a reference is sound because the table is static; a plain local would be gone when
    // the function returns. Callers can hold on to the reference, and to references to its rows,
    // since the table is const and does not grow.
    return styles;
}

// Lists the keys in table order, one per row, in the vector type that read_score_book accepts.
// Given this list, that function demands a score file for each key and rejects a .txt file in the
// folder that matches none, so a table and folder that disagree stop the build in either
// direction.
std::vector<std::string> beat_style_keys() {
    std::vector<std::string> keys;
    for (const Style& s : beat_styles()) {
        // Each key becomes a string owned by the new vector, so a caller may sort or trim the list
        // without touching the table. Nothing is filtered or merged here: a key entered twice
        // would appear twice, and read_score_book would read its file twice but keep one entry, as
        // its map holds a single score per name.
        keys.push_back(s.key);
    }
    return keys;
}

}  // namespace gen
