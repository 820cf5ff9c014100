// The score reader: one statement a line, checked as it is read; a broken
// line stops the build with the file and line named.
#include "score.hpp"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <numeric>
#include <set>
#include <sstream>

#include "blocks.hpp"

namespace gen {

// Turns score text into a Score whose note times are exact fractions of a pip. parse_score cuts
// comments and hands each line to one Reader, which picks the action from the first word and
// gathers notes in a draft per lane. The bar count must come first and a lane must be declared
// before a line names it. What depends on the whole text waits for finish: complete grids, swing,
// sorting and the search for two notes at one time. read_score and read_score_book put a file and
// a folder of files in front of that path.
Rational make_rational(std::int64_t num, std::int64_t den) {
    require(den > 0, "rational with a zero denominator");
    // Dividing by the common divisor gives each value one form, which operator== relies on when it
    // compares the parts. 256/12 has the divisor 4 and becomes 64/3; a zero numerator gives g =
    // den and so 0/1, equal to a default Rational.
    const std::int64_t g = std::gcd(num < 0 ? -num : num, den);
    return Rational{num / g, den / g};
}

bool operator==(const Rational& a, const Rational& b) { return a.num == b.num && a.den == b.den; }
// Cross-multiplying keeps the order because denominators are positive, and it avoids the rounding
// a comparison of doubles would bring.
bool operator<(const Rational& a, const Rational& b) { return a.num * b.den < b.num * a.den; }
Rational operator+(const Rational& a, const Rational& b) {
    return make_rational(a.num * b.den + b.num * a.den, a.den * b.den);
}
Rational operator*(const Rational& a, const Rational& b) { return make_rational(a.num * b.num, a.den * b.den); }

const Score& ScoreBook::at(const std::string& style) const {
    const auto it = by_style.find(style);
    require(it != by_style.end(), "no score for style " + style);
    return it->second;
}

namespace {

constexpr int kBarPips = 256;

// A note with the line that wrote it, so that finish can still point at the source once sorting
// has mixed the statements.
struct Placed {
    Note note;
    int line;
};

// What is known of a lane while lines are still arriving. Swing is stored apart from the notes
// because its statement may stand before or after the grid lines it affects. odd_cells holds
// positions in placed, so placed must keep its reading order until the swing is applied.
struct LaneDraft {
    Lane lane;
    int line = 0;          // where it was declared
    int grid_bars = 0;     // bars given by grid lines so far
    Rational swing;        // delay of odd grid cells
    // Zero also means that the lane has no swing; real line numbers start at 1.
    int swing_line = 0;
    std::vector<Placed> placed;
    std::vector<std::size_t> odd_cells;  // placed index of each note on an odd cell
    Rational shortest_step;              // of the lane's grid bars; 0 while it has none
};

class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    // Being noreturn lets lane and level end in a call to fail without returning a value.
    [[noreturn]] void fail(int line, const std::string& what) const {
        throw GenerationError(file_ + ":" + std::to_string(line) + ": " + what);
    }

    void statement(int line, const std::string& text);
    Score finish(int last_line);

private:
    std::string file_;
    int bars_ = 0;
    std::vector<LaneDraft> lanes_;

    // The reference points into lanes_, so it holds until the next lane is added, which may move
    // the drafts.
    LaneDraft& lane(int line, const std::string& name) {
        for (LaneDraft& d : lanes_) {
            if (d.lane.name == name) {
                return d;
            }
        }
        fail(line, "no lane named '" + name + "'");
    }
    bool has_lane(const std::string& name) const {
        return std::any_of(lanes_.begin(), lanes_.end(), [&](const LaneDraft& d) { return d.lane.name == name; });
    }
    int period() const { return bars_ * kBarPips; }
    Rational time(int line, const std::string& token) const;
    int level(int line, char c) const;
    void place(int line, LaneDraft& d, const Rational& t, int level);
    void grid(int line, LaneDraft& d, const std::string& rest);
};

bool is_name(const std::string& s) {
    return !s.empty() && s[0] >= 'a' && s[0] <= 'z' &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Digits only, at most nine of them.
bool whole(const std::string& s, std::int64_t& out) {
    // Nine digits keep stoll in range and let the product of two such numbers, below 10^18, fit in
    // 64 bits. A sign is refused too, so no time read from a score is negative.
    if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    out = std::stoll(s);
    return true;
}

// Splits the token into a whole part and a fraction and adds them exactly: 3+1/3 gives 3/1 + 1/3 =
// 10/3, while 64/3 gets the whole part 0.
Rational Reader::time(int line, const std::string& token) const {
    // N, N/D or N+A/D
    std::string w = token;
    std::string frac;
    const auto plus = token.find('+');
    if (plus != std::string::npos) {
        w = token.substr(0, plus);
        frac = token.substr(plus + 1);
        // The split below counts on a slash. Without this test 3+5 would have its 5 taken as both
        // numerator and denominator and be read as 3 + 5/5 = 4.
        if (frac.find('/') == std::string::npos) {
            fail(line, "bad time '" + token + "': after '+' comes a fraction A/D");
        }
    } else if (token.find('/') != std::string::npos) {
        w = "0";
        frac = token;
    }
    std::int64_t n = 0;
    if (!whole(w, n)) {
        fail(line, "bad time '" + token + "': write N, N/D or N+A/D in pips");
    }
    Rational r = make_rational(n, 1);
    if (!frac.empty()) {
        const auto slash = frac.find('/');
        std::int64_t a = 0;
        std::int64_t d = 0;
        // A second slash fails as well, since 1/2/3 leaves 2/3 as the denominator text. Testing d
        // here reports a zero denominator with its line, before make_rational would reject it.
        if (!whole(frac.substr(0, slash), a) || !whole(frac.substr(slash + 1), d) || d == 0) {
            fail(line, "bad time '" + token + "': write N, N/D or N+A/D in pips");
        }
        r = r + make_rational(a, d);
    }
    return r;
}

int Reader::level(int line, char c) const {
    if (c >= '1' && c <= '9') {
        return c - '0';
    }
    if (c == 'X') {
        return 10;
    }
    fail(line, std::string("bad velocity '") + c + "': use 1 to 9 or X");
}

// Grid, at and tuplet notes all enter here, so the loop bound is tested in one place. The end
// itself is excluded, being the start of the next pass: with one bar, 255+1/2 is accepted and 256
// refused.
void Reader::place(int line, LaneDraft& d, const Rational& t, int lvl) {
    if (!(t < make_rational(period(), 1))) {
        fail(line, "note at pip " + std::to_string(t.value()) + " lies beyond the loop of " +
                       std::to_string(period()) + " pips");
    }
    d.placed.push_back({Note{t, lvl, Rational{}}, line});
}

void Reader::grid(int line, LaneDraft& d, const std::string& rest) {
    std::string s;
    for (char c : rest) {
        if (c != ' ' && c != '\t') {
            s += c;
        }
    }
    if (s.size() < 2 || s.front() != '|' || s.back() != '|') {
        fail(line, "a grid line is the lane name, then bars each closed by '|': | X... .... |");
    }
    std::size_t from = 1;
    // Each pass takes the cells up to the next bar line; the closing '|' checked above ensures
    // that find succeeds. For |X...|....| the bars start at 1 and 6, and from = 11 ends the loop.
    // The count in grid_bars carries over, so a lane may spread its bars over several lines.
    while (from < s.size()) {
        const std::size_t to = s.find('|', from);
        const std::string cells = s.substr(from, to - from);
        if (cells.empty()) {
            fail(line, "empty bar in lane '" + d.lane.name + "'");
        }
        if (d.grid_bars == bars_) {
            fail(line, "lane '" + d.lane.name + "' has more than " + std::to_string(bars_) + " bars");
        }
        // Each bar sets its own resolution: 16 cells give steps of 16 pips, 12 cells give 64/3.
        const Rational step = make_rational(kBarPips, static_cast<std::int64_t>(cells.size()));
        const Rational start = make_rational(static_cast<std::int64_t>(d.grid_bars) * kBarPips, 1);
        if (d.shortest_step.num == 0 || step < d.shortest_step) {
            d.shortest_step = step;
        }
        for (std::size_t k = 0; k < cells.size(); ++k) {
            if (cells[k] == '.') {
                continue;
            }
            const int lvl = level(line, cells[k]);
            place(line, d, start + step * make_rational(static_cast<std::int64_t>(k), 1), lvl);
            // Cells count from 0 in each bar, so the second, fourth and so on may swing. The index
            // is taken after place has appended the note, and rests leave none.
            if (k % 2 == 1) {
                d.odd_cells.push_back(d.placed.size() - 1);
            }
        }
        ++d.grid_bars;
        from = to + 1;
    }
}

void Reader::statement(int line, const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> tok;
    for (std::string t; in >> t;) {
        tok.push_back(t);
    }
    if (tok.empty()) {
        return;
    }
    const std::string& key = tok[0];
    if (key == "bars") {
        if (bars_ != 0 || !lanes_.empty()) {
            fail(line, "'bars' is given once, before any lane");
        }
        std::int64_t n = 0;
        if (tok.size() != 2 || !whole(tok[1], n) || n < 1 || n > 4) {
            fail(line, "write 'bars N' with N from 1 to 4");
        }
        bars_ = static_cast<int>(n);
        return;
    }
    if (bars_ == 0) {
        fail(line, "the score must begin with 'bars N'");
    }
    if (key == "lane") {
        static const std::map<std::string, Group> groups = {{"kick", Group::kick}, {"snare", Group::snare},
                                                            {"hat", Group::hat},   {"tom", Group::tom},
                                                            {"bass", Group::bass}, {"crash", Group::crash}};
        if (tok.size() != 3) {
            fail(line, "write 'lane NAME GROUP'");
        }
        // Keywords are matched before lane names in this method, so a lane called at could not be
        // reached by a grid line.
        static const std::set<std::string> keywords = {"bars", "lane", "swing", "at", "tuplet"};
        if (!is_name(tok[1]) || keywords.count(tok[1]) != 0) {
            fail(line, "bad lane name '" + tok[1] + "': lower-case letters, digits and _, not a keyword");
        }
        if (has_lane(tok[1])) {
            fail(line, "lane '" + tok[1] + "' declared twice");
        }
        const auto g = groups.find(tok[2]);
        if (g == groups.end()) {
            fail(line, "unknown group '" + tok[2] + "': use kick, snare, hat, tom, bass or crash");
        }
        LaneDraft d;
        d.lane.name = tok[1];
        d.lane.group = g->second;
        d.line = line;
        lanes_.push_back(std::move(d));
        return;
    }
    if (key == "swing") {
        if (tok.size() != 3) {
            fail(line, "write 'swing LANE PIPS'");
        }
        LaneDraft& d = lane(line, tok[1]);
        if (d.swing_line != 0) {
            fail(line, "lane '" + d.lane.name + "' already swings");
        }
        // Only zero can be refused yet; the upper limit needs the shortest grid step, which later
        // lines may still change.
        d.swing = time(line, tok[2]);
        if (d.swing.num == 0) {
            fail(line, "a swing of 0 pips");
        }
        d.swing_line = line;
        return;
    }
    if (key == "at") {
        if (tok.size() != 4 || tok[3].size() != 1) {
            fail(line, "write 'at LANE TIME VELOCITY'");
        }
        LaneDraft& d = lane(line, tok[1]);
        // A note placed this way is not entered in odd_cells, so the lane's swing leaves it where
        // it was written. Tuplet notes are treated alike.
        place(line, d, time(line, tok[2]), level(line, tok[3][0]));
        return;
    }
    if (key == "tuplet") {
        if (tok.size() < 5) {
            fail(line, "write 'tuplet LANE START SPAN CELLS'");
        }
        LaneDraft& d = lane(line, tok[1]);
        const Rational start = time(line, tok[2]);
        const Rational span = time(line, tok[3]);
        std::string cells;
        for (std::size_t k = 4; k < tok.size(); ++k) {
            cells += tok[k];
        }
        if (span.num == 0 || cells.size() < 2) {
            fail(line, "a tuplet spans some pips with at least two cells");
        }
        // Rests take up time like strokes. A start of 64 and a span of 32 with XXX give a step of
        // 32/3 and notes at 64, 224/3 and 256/3.
        const Rational step = span * make_rational(1, static_cast<std::int64_t>(cells.size()));
        for (std::size_t k = 0; k < cells.size(); ++k) {
            if (cells[k] != '.') {
                const int lvl = level(line, cells[k]);
                place(line, d, start + step * make_rational(static_cast<std::int64_t>(k), 1), lvl);
            }
        }
        return;
    }
    if (has_lane(key)) {
        // Only whitespace can precede the first word, so find lands on the lane name itself. The
        // name needs a space after it, or the bars would become part of the word.
        grid(line, lane(line, key), text.substr(text.find(key) + key.size()));
        return;
    }
    fail(line, "unknown statement '" + key + "'");
}

Score Reader::finish(int last_line) {
    if (bars_ == 0) {
        fail(last_line, "the score must begin with 'bars N'");
    }
    if (lanes_.empty()) {
        fail(last_line, "a score needs at least one lane");
    }
    Score score;
    score.file = file_;
    score.bars = bars_;
    score.period = period();
    for (LaneDraft& d : lanes_) {
        // A lane without grid bars is allowed, as its notes may come from at and tuplet; a grid
        // once begun must cover the whole loop.
        if (d.grid_bars != 0 && d.grid_bars != bars_) {
            fail(d.line, "lane '" + d.lane.name + "' has " + std::to_string(d.grid_bars) + " grid bars of " +
                             std::to_string(bars_));
        }
        if (d.swing_line != 0) {
            // A swung cell stays inside its own step, so the loop still holds it.
            if (d.grid_bars == 0 || !(d.swing < d.shortest_step)) {
                fail(d.swing_line, "the swing of lane '" + d.lane.name + "' must be shorter than its grid step");
            }
            // This must run before the sort, which would make the stored indices point at other
            // notes. With 16 cells a bar and a swing of 8, the last odd cell moves from 240 to
            // 248, still inside the bar.
            for (std::size_t index : d.odd_cells) {
                d.placed[index].note.time = d.placed[index].note.time + d.swing;
                d.placed[index].note.swing = d.swing;
            }
        }
        if (d.placed.empty()) {
            fail(d.line, "lane '" + d.lane.name + "' has no notes");
        }
        std::stable_sort(d.placed.begin(), d.placed.end(),
                         [](const Placed& a, const Placed& b) { return a.note.time < b.note.time; });
        for (std::size_t k = 0; k < d.placed.size(); ++k) {
            // After the sort equal times are neighbours, and exact fractions make the test
            // reliable. A swing can cause the clash: cell 1 at 16 swung by 8 meets an at note at
            // 24.
            if (k > 0 && d.placed[k].note.time == d.placed[k - 1].note.time) {
                fail(std::max(d.placed[k].line, d.placed[k - 1].line),
                     "two notes of lane '" + d.lane.name + "' at one time");
            }
            d.lane.notes.push_back(d.placed[k].note);
        }
        // Moves the lane out of its draft, so finish can be run once per Reader.
        score.lanes.push_back(std::move(d.lane));
    }
    return score;
}

}  // namespace

Score parse_score(const std::string& text, const std::string& file) {
    Reader reader(file);
    std::istringstream in(text);
    int line = 0;
    for (std::string s; std::getline(in, s);) {
        ++line;
        for (char c : s) {
            const auto b = static_cast<unsigned char>(c);
            // The unsigned copy keeps bytes above 127 from comparing as negative where char is
            // signed. Comment text is tested too, because the cut at '#' comes later.
            if (b > 126 || (b < 32 && c != '\t' && c != '\r')) {
                reader.fail(line, "only printable ASCII belongs in a score");
            }
        }
        const auto hash = s.find('#');
        if (hash != std::string::npos) {
            s.erase(hash);
        }
        reader.statement(line, s);
    }
    return reader.finish(line == 0 ? 1 : line);
}

Score read_score(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    require(static_cast<bool>(in), path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return parse_score(text.str(), path);
}

ScoreBook read_score_book(const std::string& dir, const std::vector<std::string>& styles) {
    ScoreBook book;
    for (const std::string& style : styles) {
        book.by_style.emplace(style, read_score(dir + "/" + style + ".txt"));
    }
    DIR* d = opendir(dir.c_str());
    require(d != nullptr, dir + ": cannot list the score folder");
    // A sorted set makes the message name the same file whatever order the folder is listed in.
    std::set<std::string> stray;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0 &&
            book.by_style.count(name.substr(0, name.size() - 4)) == 0) {
            stray.insert(name);
        }
    }
    closedir(d);
    // The message is built even when the check passes, so the inner test keeps begin() of an empty
    // set from being dereferenced. The folder is closed first, so a failure here does not leave it
    // open.
    require(stray.empty(), dir + ": " + (stray.empty() ? std::string() : *stray.begin()) + " is the score of no style");
    return book;
}

}  // namespace gen
