// Drum scores: the text format of beat/scores/README.md, read at build time.
//
// A score is one to four 4/4 bars (256 pips each) of named lanes, each lane
// belonging to one instrument group. Note times are exact rationals of a pip;
// they become doubles only when a signal is evaluated.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gen {

// The instrument groups an archetype can tell apart.
enum class Group { kick, snare, hat, tom, bass, crash };
constexpr int kGroupCount = 6;

// A non-negative rational number of pips, always in lowest terms.
struct Rational {
    std::int64_t num = 0;
    std::int64_t den = 1;
    double value() const { return static_cast<double>(num) / static_cast<double>(den); }
};
bool operator==(const Rational& a, const Rational& b);
bool operator<(const Rational& a, const Rational& b);
Rational make_rational(std::int64_t num, std::int64_t den);
Rational operator+(const Rational& a, const Rational& b);
Rational operator*(const Rational& a, const Rational& b);

struct Note {
    Rational time;  // pips from the start of the loop, in [0, period)
    int level = 0;  // 1 to 10: the velocity in tenths (10 is written X)
    Rational swing; // the lane's swing delay already in `time` (0 on an unswung note)
    double velocity() const { return level / 10.0; }
};

struct Lane {
    std::string name;
    Group group = Group::kick;
    std::vector<Note> notes;  // ascending time, no two at one time
};

struct Score {
    std::string file;
    int bars = 0;
    int period = 0;  // 256 pips a bar
    std::vector<Lane> lanes;
};

// Reads the text of a score; `file` names it in messages. A malformed score
// throws GenerationError "<file>:<line>: <what is wrong>".
Score parse_score(const std::string& text, const std::string& file);

// Reads and parses the file at `path`.
Score read_score(const std::string& path);

// The scores of the given styles, each read from <dir>/<style>.txt. The
// folder must hold no other score file.
struct ScoreBook {
    std::map<std::string, Score> by_style;
    const Score& at(const std::string& style) const;
};
ScoreBook read_score_book(const std::string& dir, const std::vector<std::string>& styles);

}  // namespace gen
