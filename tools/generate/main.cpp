// Generates the tables of every tabulated pattern.
//
//   velmora_generate OUTPUT_DIR SCORE_DIR
//
// Builds each collection from its rules, rounds every value to 12 decimal
// places, checks the stored tables and writes the collection headers and the
// registry into OUTPUT_DIR. The drum scores of the beat collections are read
// from SCORE_DIR. Any broken rule or invariant stops the build.
//
//   velmora_generate --groove SCORE_DIR
//
// Prints the groove report of the beat grid instead (beat/groove.hpp): how
// far apart the styles are in each archetype and how much each changes with
// its hats, swing, ghost notes or bass taken out.
#include <cstdio>
#include <exception>
#include <string>

#include "beat/groove.hpp"
#include "beat/styles.hpp"
#include "checks.hpp"
#include "collections.hpp"
#include "emit.hpp"

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--groove") {
        try {
            const gen::ScoreBook scores = gen::read_score_book(argv[2], gen::beat_style_keys());
            std::fputs(gen::groove_report(scores).c_str(), stdout);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "velmora_generate: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR SCORE_DIR | --groove SCORE_DIR\n", argv[0]);
        return 2;
    }
    try {
        std::vector<gen::Collection> all = gen::build_collections(argv[2]);
        for (gen::Collection& c : all) {
            for (gen::Pattern& p : c.patterns) {
                for (gen::Row& r : p.rows) {
                    for (double& v : r) {
                        v = gen::round12(v);
                    }
                }
            }
        }
        gen::check_collections(all);
        gen::check_library(all);
        gen::emit_all(all, argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora_generate: %s\n", e.what());
        return 1;
    }
    return 0;
}
