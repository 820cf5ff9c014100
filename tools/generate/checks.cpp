/*
 * Stops the build at the first pattern whose name, description or table breaks a rule, by throwing
 * through require. check_collections passes each pattern to check_pattern, which judges it alone,
 * and then applies the rules that need context: the em dash count of its collection, and names and
 * tables that must be unique across all collections. The two maps that remember earlier patterns
 * live for one call. Rows must already be rounded, since negative zeros and duplicate tables are
 * judged on the exact values.
 */
#include "checks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace gen {
namespace {

const std::set<std::string> kProceduralNames = {
    "bounce", "sway", "circle", "figure_eight", "step_touch", "box_step", "helix", "clay_background",
    "single_stroke_roll", "double_stroke_roll", "multiple_bounce_roll", "single_paradiddle", "flam",
    "drag", "five_stroke_roll"};

bool is_identifier(const std::string& s) {
    if (s.empty() || s.size() > 128 || s[0] < 'a' || s[0] > 'z') {
        return false;
    }
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Number of code points, or -1 when the text is not valid UTF-8.
long utf8_length(const std::string& s) {
    long count = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the sequence length; a stray continuation byte gives
        // 0 and fails. The en dash, bytes E2 80 93, has lead E2, so it spans three bytes and
        // counts as one character.
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            return -1;
        }
        for (std::size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) {
                return -1;
            }
        }
        i += len;
        ++count;
    }
    return count;
}

const std::string kEnDash = "\u2013";
const std::string kEmDash = "\u2014";

// Beyond ASCII a description holds only the en dash and the em dash, and an
// em dash stands between blanks.
void check_description_characters(const Pattern& p, const std::string& where) {
    const std::string& d = p.description;
    for (std::size_t i = 0; i < d.size();) {
        if (static_cast<unsigned char>(d[i]) < 0x80) {
            ++i;
            continue;
        }
        // Both dashes take three bytes in UTF-8, hence the comparison length and the step below.
        // An em dash at either end of the text fails, as it lacks a blank on one side.
        const bool en = d.compare(i, 3, kEnDash) == 0;
        const bool em = d.compare(i, 3, kEmDash) == 0;
        require(en || em, where + "description holds a character other than ASCII, en dash and em dash");
        require(!em || (i > 0 && d[i - 1] == ' ' && i + 3 < d.size() && d[i + 3] == ' '),
                where + "description's em dash must stand between blanks");
        i += 3;
    }
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // The search resumes after the whole match, so matches never overlap. part must not be empty,
    // or the position would stop advancing.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++n;
    }
    return n;
}

void check_pattern(const Pattern& p) {
    const std::string where = "pattern " + p.name + ": ";
    require(p.name.size() >= 8 && p.name.size() <= 32 && is_identifier(p.name),
            where + "name must be 8 to 32 bytes of a-z, 0-9, _ starting with a letter");
    require(kProceduralNames.count(p.name) == 0, where + "name is taken by a procedural pattern");
    // Invalid UTF-8 comes back as -1 and fails the range test too. This has to pass before
    // check_description_characters steps through the bytes.
    const long chars = utf8_length(p.description);
    require(chars >= 41 && chars <= 233,
            where + "description must be UTF-8 of 41 to 233 characters (has " + std::to_string(chars) + ")");
    check_description_characters(p, where);
    require(p.period >= 160 && p.period <= 1024 && p.period % 32 == 0,
            where + "period must be a multiple of 32 from 160 to 1024 (is " + std::to_string(p.period) + ")");
    // With the period already known to be at least 160, this also guarantees that front() and
    // back() below have rows to read.
    require(static_cast<int>(p.rows.size()) == p.period,
            where + "has " + std::to_string(p.rows.size()) + " rows for period " + std::to_string(p.period));

    std::array<bool, 3> used{false, false, false};
    for (std::size_t i = 0; i < p.rows.size(); ++i) {
        for (int a = 0; a < 3; ++a) {
            const double v = p.rows[i][static_cast<std::size_t>(a)];
            const std::string at = where + "row " + std::to_string(i) + " axis " + "xyz"[a];
            // Finiteness comes first so the messages below print real numbers. It also keeps NaN
            // out of the row map in check_collections, whose ordering NaN would break.
            require(std::isfinite(v), at + " is not finite");
            require(v >= -1.0 && v <= 1.0, at + " = " + text12(v) + " lies outside [-1, 1]");
            require(!(v == 0.0 && std::signbit(v)), at + " is a negative zero");
            used[static_cast<std::size_t>(a)] = used[static_cast<std::size_t>(a)] || v != 0.0;
        }
    }
    // An axis counts as moving once any row is nonzero on it, even if the value is constant.
    // Values on x and z alone give 3 here and are refused by the next rule but one.
    const int highest = used[2] ? 3 : used[1] ? 2 : used[0] ? 1 : 0;
    require(highest == p.dimensions, where + "declares dimensions " + std::to_string(p.dimensions) +
                                         " but its highest moving axis is " + std::to_string(highest));
    require(!used[2] || used[1], where + "moves on z while y stays zero");

    double step = 0.0;
    for (std::size_t i = 1; i < p.rows.size(); ++i) {
        for (std::size_t a = 0; a < 3; ++a) {
            step = std::max(step, std::fabs(p.rows[i][a] - p.rows[i - 1][a]));
        }
    }
    double wrap = 0.0;
    for (std::size_t a = 0; a < 3; ++a) {
        wrap = std::max(wrap, std::fabs(p.rows.back()[a] - p.rows.front()[a]));
    }
    // The step is the largest change on any one axis, so the seam may jump as far as the liveliest
    // axis does elsewhere. A ramp of 160 rows rising by 0.005 ends at 0.795 and fails, as its wrap
    // of 0.795 exceeds 0.005. A constant table passes with both at 0.
    require(wrap <= step, where + "does not close: the wrap moves " + text12(wrap) +
                              ", more than the largest step " + text12(step));
}

}  // namespace

void check_collections(const std::vector<Collection>& all) {
    std::map<std::string, std::string> seen_names;  // name -> collection
    std::map<Rows, std::string> seen_rows;
    for (const Collection& c : all) {
        for (const Pattern& p : c.patterns) {
            check_pattern(p);
            // The beat collections join a style label and a motion text with
            // one em dash; no other collection uses it.
            const bool beat = c.key == "club" || c.key == "dancefloor";
            require(count_of(p.description, kEmDash) == (beat ? 1u : 0u),
                    "pattern " + p.name + ": description must hold " + (beat ? "one em dash" : "no em dash"));
            require(seen_names.emplace(p.name, c.key).second, "pattern " + p.name + ": name used twice");
            // The whole table is the key, so tables of different periods never clash. When emplace
            // finds an equal one it keeps the old entry, and it->second names the earlier pattern.
            const auto [it, fresh] = seen_rows.emplace(p.rows, p.name);
            require(fresh, "pattern " + p.name + ": holds the same rows as " + it->second);
        }
    }
}

}  // namespace gen
