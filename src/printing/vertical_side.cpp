/*
 * Lays the address side out in vertical columns and turns them into placed glyphs. The form's
 * lines become full-width characters, are sorted into address and organiser, and are shaped once
 * in em units, so that fitColumns can try many point sizes by multiplication alone. It shrinks
 * first and breaks columns second. The address is fitted and emitted before the organiser, whose
 * top, right limit and column numbers depend on it. Whatever still passes the printer's reach is
 * placed all the same and reported in unfit.
 */
#include "printing/vertical_side.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/codec.h"
#include "common/sjis.h"
#include "printing/honorific.h"

namespace penko {

namespace {

using Chars = std::vector<std::string>; // one CP932 character each

// Cuts by character, not by byte, so a two-byte character stays whole and later indices count
// characters. The loop ends only because charLength gives at least 1.
Chars splitChars(std::string_view s) {
    Chars out;
    for (size_t i = 0; i < s.size();) {
        const size_t n = charLength(s, i);
        out.emplace_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// An end past the list is cut to its size, so joined(c, 0, 3) is fine on a line of two characters.
std::string joined(const Chars& c, size_t from = 0, size_t to = std::string::npos) {
    std::string s;
    for (size_t i = from; i < std::min(to, c.size()); ++i)
        s += c[i];
    return s;
}

struct Words {
    std::string blank = sj("　");
    std::string bar = sj("ー");
    std::vector<std::string> kanjiDigits = {sj("〇"), sj("一"), sj("二"), sj("三"), sj("四"),
                                            sj("五"), sj("六"), sj("七"), sj("八"), sj("九")};
    // The long vowel mark is listed too, so a block number typed with it is still read as one.
    std::vector<std::string> dashes = {sj("－"), sj("‐"), sj("―"), sj("ー")};
    // What a block number may hold after its first digit.
    std::vector<Chars> numberParts = {splitChars(sj("丁目")), splitChars(sj("番地")), splitChars(sj("番")),
                                      splitChars(sj("号")), splitChars(sj("の"))};
    // One of these anywhere in a line makes continuesAddress take it as the organiser's.
    std::vector<Chars> organiserWords = {
        splitChars(sj("係")),   splitChars(sj("課")),       splitChars(sj("部")),     splitChars(sj("室")),
        splitChars(sj("会社")), splitChars(sj("委員会")),   splitChars(sj("事務局")), splitChars(sj("宛")),
        splitChars(sj("行")),   splitChars(sj("様")),       splitChars(sj("社")),     splitChars(sj("店")),
        splitChars(sj("局")),   splitChars(sj("センター")), splitChars(sj("御中")),   splitChars(sj("殿"))};
    std::string roomMark = sj("号"); // 号室 is a room of the building, not a desk
    std::string room = sj("室");
    // Where a town's name ends, for an address with neither blank nor number.
    std::vector<std::string> townEnds = {sj("都"), sj("道"), sj("府"), sj("県"), sj("郡"),
                                         sj("市"), sj("区"), sj("町"), sj("村")};
    // After these an organiser's line may go on in a second column.
    std::vector<Chars> deskEnds = {splitChars(sj("会社")), splitChars(sj("事務局")), splitChars(sj("センター")),
                                   splitChars(sj("部")),   splitChars(sj("課")),     splitChars(sj("室")),
                                   splitChars(sj("係"))};
    std::vector<std::string> honorifics = {sj("御中"), sj("様"), sj("殿")};
};

// Built on the first call and shared from then on, so the conversions to CP932 run once.
const Words& words() {
    static const Words w;
    return w;
}

// Matches full-width digits only, 0x82 0x4F to 0x82 0x58 in CP932. Half-width digits fail, so text
// has to pass through toFullWidth first.
bool isDigit(const std::string& c) {
    return c.size() == 2 && static_cast<unsigned char>(c[0]) == 0x82 && static_cast<unsigned char>(c[1]) >= 0x4F &&
           static_cast<unsigned char>(c[1]) <= 0x58;
}
// Valid only after isDigit: it reads the second byte unchecked, and 0x51 gives 2.
int digitValue(const std::string& c) { return static_cast<unsigned char>(c[1]) - 0x4F; }
bool isBlank(const std::string& c) { return c == " " || c == words().blank; }
bool isDash(const std::string& c) {
    const auto& d = words().dashes;
    return std::find(d.begin(), d.end(), c) != d.end();
}

// Compares whole characters, so the second byte of one can never match the start of another. A
// word that would run past the end does not match.
bool matchesAt(const Chars& c, size_t i, const Chars& word) {
    if (i + word.size() > c.size())
        return false;
    return std::equal(word.begin(), word.end(), c.begin() + static_cast<std::ptrdiff_t>(i));
}

// [from, to) without blanks at either end.
std::pair<size_t, size_t> trimmed(const Chars& c, size_t from, size_t to) {
    // A stretch of blanks alone ends with from equal to to, which callers see as empty.
    while (from < to && isBlank(c[from]))
        ++from;
    while (to > from && isBlank(c[to - 1]))
        --to;
    return {from, to};
}

Chars trimmedChars(const Chars& c, size_t from = 0, size_t to = std::string::npos) {
    const auto [a, b] = trimmed(c, from, std::min(to, c.size()));
    return Chars(c.begin() + static_cast<std::ptrdiff_t>(a), c.begin() + static_cast<std::ptrdiff_t>(b));
}

// A line as it stands in a column: what it says, and what it said before its
// digits became kanji (where a block number is).
struct Line {
    // written and shown have the same number of characters, position for position, because breakAt
    // cuts both at the same indices. Breaks are looked for in written, where digits can still be
    // told from kanji.
    Chars written; // full width, as the user wrote it
    Chars shown;   // as printed
};

// Replaces character for character and never changes the count, which Line relies on. A dash
// becomes the long bar only between two digits: １－２ is shown as 一ー二, while a dash at either end or
// beside a letter stays.
Chars addressShown(const Chars& w) {
    Chars out = w;
    for (size_t i = 0; i < w.size(); ++i) {
        if (isDigit(w[i]))
            out[i] = words().kanjiDigits[static_cast<size_t>(digitValue(w[i]))];
        else if (isDash(w[i]) && i > 0 && i + 1 < w.size() && isDigit(w[i - 1]) && isDigit(w[i + 1]))
            out[i] = words().bar;
    }
    return out;
}

Line addressLine(const Chars& written) { return {written, addressShown(written)}; }
// Digits stay as digits here, so that cellsOf can set two of them side by side.
Line organiserLine(const Chars& written) { return {written, written}; }

// A cell of a column: one character, two digits side by side, or a blank.
struct Cell {
    enum Kind { Char, Pair, Blank };
    Kind kind = Char;
    std::string text;
};

// pairs is set for organiser columns only. With it 第１２課 makes three cells, the middle one holding
// both digits.
std::vector<Cell> cellsOf(const Chars& c, bool pairs) {
    std::vector<Cell> cells;
    for (size_t i = 0; i < c.size();) {
        // The blank keeps its text, because shapeCells gives the two widths of blank different
        // heights.
        if (isBlank(c[i])) {
            cells.push_back({Cell::Blank, c[i]});
            ++i;
            continue;
        }
        if (pairs && isDigit(c[i])) {
            size_t j = i;
            while (j < c.size() && isDigit(c[j]))
                ++j;
            if (j - i == 2) {
                cells.push_back({Cell::Pair, c[i] + c[i + 1]});
                i = j;
                continue;
            }
        }
        cells.push_back({Cell::Char, c[i]});
        ++i;
    }
    return cells;
}

// A column shaped at size 1 (em units), from the top of its first cell, x
// from its centre line.
struct EmGlyph {
    std::string text;
    unsigned glyph = 0;
    double x = 0, baseline = 0;
};
struct EmColumn {
    std::vector<EmGlyph> glyphs;
    // In em, so the height at any size is length times emMm(points) and trying another size needs
    // no new shaping.
    double length = 0;
    std::string text;
};

// y is the pen, moving down from the top of the first cell. Each pass takes one blank, one pair or
// the longest run of single characters, and text collects what was shaped, for the messages.
EmColumn shapeCells(const std::vector<Cell>& cells, const ColumnShaper& shaper) {
    EmColumn col;
    double y = 0;
    for (size_t i = 0; i < cells.size();) {
        const Cell& cell = cells[i];
        if (cell.kind == Cell::Blank) {
            // A blank draws no glyph and only moves the pen, half an em for the half-width one and
            // a whole em for the full-width one.
            y += cell.text == " " ? 0.5 : 1.0;
            col.text += cell.text;
            ++i;
            continue;
        }
        if (cell.kind == Cell::Pair) {
            // Two digits upright side by side in the one cell.
            std::string half;
            // Steps over the second bytes, at 1 and 3, of the two full-width digits and turns them
            // into ASCII: 0x51 becomes '0' + 2, so the shaper gets ordinary half-width digits.
            for (size_t k = 1; k < cell.text.size(); k += 2)
                half.push_back(static_cast<char>('0' + static_cast<unsigned char>(cell.text[k]) - 0x4F));
            const std::vector<ShapedGlyph> row = shaper.shapeRow(codePoints(half));
            double width = 0;
            for (const ShapedGlyph& g : row)
                width += g.advance;
            // Starts half the row's width left of the centre line, so the pair is centred on the
            // column.
            double x = -width / 2;
            for (const ShapedGlyph& g : row) {
                // The cluster index is capped at the last digit, so substr cannot start past the
                // end. The ascent takes the baseline down from the cell's top.
                col.glyphs.push_back({half.substr(std::min(g.cluster, half.size() - 1), 1), g.glyph, x + g.dx,
                                      y + shaper.ascent() + g.dy});
                x += g.advance;
            }
            // The cell is one em high whatever the digits measure, which keeps a pair in step with
            // its neighbours.
            y += 1.0;
            col.text += cell.text;
            ++i;
            continue;
        }
        // A run of characters, shaped as one.
        size_t j = i;
        std::u32string run;
        std::vector<size_t> cellOf; // code point -> cell
        // Takes at least the cell at i, which is a single character here, so the outer loop moves
        // on. A blank or a pair ends the run.
        while (j < cells.size() && cells[j].kind == Cell::Char) {
            for (char32_t cp : codePoints(cells[j].text)) {
                run.push_back(cp);
                cellOf.push_back(j);
            }
            col.text += cells[j].text;
            ++j;
        }
        // The shaper counts clusters in code points of the run, and cellOf leads from there back
        // to the cell, so each glyph keeps the character it stands for. The index is capped at the
        // run's end.
        for (const ShapedGlyph& g : shaper.shapeColumn(run)) {
            const size_t at = cellOf.empty() ? i : cellOf[std::min(g.cluster, cellOf.size() - 1)];
            col.glyphs.push_back({cells[at].text, g.glyph, g.dx, y + g.dy});
            y += g.advance;
        }
        i = j;
    }
    col.length = y;
    return col;
}

double emMm(int points) { return pointsToMm(points); }

// A column to place: its line, its shape and where it starts.
struct Planned {
    VerticalColumn::Role role = VerticalColumn::Address;
    Line line;
    EmColumn shape;
    bool lower = false; // starts one character lower than the first column
};

// Shapes what is shown, not what was written. The line is moved into p first, so the shape has to
// be made from p.line.
Planned plan(VerticalColumn::Role role, Line line, const ColumnShaper& shaper, bool lower) {
    Planned p{role, std::move(line), {}, lower};
    p.shape = shapeCells(cellsOf(p.line.shown, role == VerticalColumn::Organiser), shaper);
    return p;
}

// Two pieces of a line broken at k; the blank there, when there is one, goes.
std::optional<std::pair<Line, Line>> breakAt(const Line& l, size_t k) {
    const Chars a = trimmedChars(l.written, 0, k), b = trimmedChars(l.written, k);
    if (a.empty() || b.empty())
        return std::nullopt;
    // The bounds are found in written and then used on shown as well, which holds because the two
    // match position for position.
    const auto [a0, a1] = trimmed(l.written, 0, k);
    const auto [b0, b1] = trimmed(l.written, k, l.written.size());
    auto part = [&l](size_t from, size_t to) {
        return Line{Chars(l.written.begin() + static_cast<std::ptrdiff_t>(from),
                          l.written.begin() + static_cast<std::ptrdiff_t>(to)),
                    Chars(l.shown.begin() + static_cast<std::ptrdiff_t>(from),
                          l.shown.begin() + static_cast<std::ptrdiff_t>(to))};
    };
    // An honorific never stands alone.
    const std::string rest = joined(b);
    const auto& h = words().honorifics;
    // Only the second piece is tested. This also guards the blank set before the honorific of the
    // last name, which organiserBreaks would otherwise offer first.
    if (std::find(h.begin(), h.end(), rest) != h.end())
        return std::nullopt;
    return std::make_pair(part(a0, a1), part(b0, b1));
}

// Where an address line may go on in a second column, best first: at a blank;
// before the building (after the block number); after the town (before the
// block number); after a town's name. Never inside a block number.
std::vector<std::vector<size_t>> addressBreaks(const Chars& w) {
    // Worked example: in 東京都港区１－２－３ビル the number runs from 5 to 10, so rank 1 holds 10, rank 2
    // holds 5 and rank 3 holds 3, after 都.
    std::vector<std::vector<size_t>> ranks(4);
    // Runs from the last character down to 1, so later blanks come first and the first piece stays
    // long. 0 is left out, since it would leave that piece empty.
    for (size_t k = w.size(); k-- > 1;)
        if (isBlank(w[k]))
            ranks[0].push_back(k);
    // a is the first digit, or the line's length when there is none; the town search below uses it
    // either way.
    size_t a = 0;
    while (a < w.size() && !isDigit(w[a]))
        ++a;
    if (a < w.size()) {
        size_t b = a;
        for (;;) {
            // A dash belongs to the number only when a digit follows, so a trailing dash is left
            // to the building's name.
            if (b < w.size() && (isDigit(w[b]) || (isDash(w[b]) && b + 1 < w.size() && isDigit(w[b + 1])))) {
                ++b;
                continue;
            }
            // The first match in list order wins, and 番地 is listed before 番, so the 地 is not left
            // behind as the start of the building.
            const auto part = std::find_if(words().numberParts.begin(), words().numberParts.end(),
                                           [&](const Chars& p) { return matchesAt(w, b, p); });
            if (b < w.size() && part != words().numberParts.end()) {
                b += part->size();
                continue;
            }
            break;
        }
        if (b < w.size())
            ranks[1].push_back(b);
        if (a > 0)
            ranks[2].push_back(a);
    }
    const auto& towns = words().townEnds;
    // Stays below a, so the place right before the number, already in rank 2, is not offered
    // twice, and a town word at the very end of a line gives no break.
    for (size_t k = std::min(a, w.size()); k-- > 1;)
        if (std::find(towns.begin(), towns.end(), w[k - 1]) != towns.end())
            ranks[3].push_back(k);
    return ranks;
}

// Where an organiser's line may go on: at a blank; after the company or a
// desk; in the middle, never between two digits.
std::vector<std::vector<size_t>> organiserBreaks(const Chars& w) {
    std::vector<std::vector<size_t>> ranks(3);
    for (size_t k = w.size(); k-- > 1;)
        if (isBlank(w[k]))
            ranks[0].push_back(k);
    // k is the place after the word, so a line that merely ends in 係 or 部 offers nothing here.
    for (size_t k = w.size(); k-- > 1;)
        for (const Chars& d : words().deskEnds)
            if (k >= d.size() && matchesAt(w, k - d.size(), d))
                ranks[1].push_back(k);
    // Moves left while the cut would part two digits: for 第１２課 the middle is 2, between the
    // digits, and it becomes 1. A line of one character gives 0 and no break.
    size_t mid = w.size() / 2;
    while (mid > 1 && isDigit(w[mid - 1]) && isDigit(w[mid]))
        --mid;
    if (mid > 0)
        ranks[2].push_back(mid);
    return ranks;
}

struct Frame {
    double bottomMm = kVerticalLowestMm;
    double rightMm = kCardWidthMm; // no column's right edge passes it
};

// The tops and centres of planned columns at a size: the address from the
// right, the organiser's with its last column on the card's centre.
struct Placement {
    // Both lists run parallel to the planned columns. They depend on the size, so they are
    // computed again for every size tried.
    std::vector<double> centre, top;
};

// Columns run leftwards at a pitch of 1.5 em; a lower one starts one em down, so a continuation
// reads as indented.
Placement placeAddress(const std::vector<Planned>& cols, int points) {
    Placement p;
    const double em = emMm(points);
    for (size_t i = 0; i < cols.size(); ++i) {
        p.centre.push_back(kCardWidthMm - kVerticalAddressRightMm - static_cast<double>(i) * 1.5 * em);
        p.top.push_back(kVerticalAddressTopMm + (cols[i].lower ? em : 0));
    }
    return p;
}

Placement placeOrganiser(const std::vector<Planned>& cols, int points, double topMm) {
    Placement p;
    const double pitch = 1.4 * emMm(points);
    for (size_t i = 0; i < cols.size(); ++i) {
        p.centre.push_back(kCardWidthMm / 2 + static_cast<double>(cols.size() - 1 - i) * pitch);
        p.top.push_back(topMm);
    }
    return p;
}

// Tests the lower end and the right edge only; the left and the top are judged against the reach
// once the columns are placed. The small allowance absorbs rounding.
bool fits(const std::vector<Planned>& cols, const Placement& at, int points, const Frame& f) {
    const double em = emMm(points);
    for (size_t i = 0; i < cols.size(); ++i)
        if (at.top[i] + cols[i].shape.length * em > f.bottomMm + 1e-9 || at.centre[i] + em / 2 > f.rightMm + 1e-9)
            return false;
    return true;
}

// Shrinks (not below the smallest size), then breaks a column where a reader
// would; the size is the largest at which every column fits. Returns it and
// whether they fit at all.
template <class PlaceFn, class BreaksFn>
std::pair<int, bool> fitColumns(std::vector<Planned>& cols, int size, const Frame& frame, const ColumnShaper& shaper,
                                PlaceFn place, BreaksFn breaks) {
    // A size already below the smallest is tried as it is and never enlarged.
    const int smallest = std::min(size, kVerticalSmallestPoints);
    for (int s = size; s >= smallest; --s)
        if (fits(cols, place(cols, s), s, frame))
            return {s, true};
    for (int round = 0; round < 4; ++round) {
        // Size is the outer loop, so a break that fits at a larger size wins over a better-ranked
        // break at a smaller one.
        for (int s = size; s >= smallest; --s) {
            const Placement at = place(cols, s);
            for (size_t c = 0; c < cols.size(); ++c) {
                const double em = emMm(s);
                // Breaking helps only a column that is too long, so the others are passed over at
                // this size.
                if (at.top[c] + cols[c].shape.length * em <= frame.bottomMm + 1e-9)
                    continue;
                for (const std::vector<size_t>& rank : breaks(cols[c].line.written)) {
                    for (size_t k : rank) {
                        const auto pieces = breakAt(cols[c].line, k);
                        if (!pieces)
                            continue;
                        // Tried on a copy, so a break that does not fit leaves cols as it was.
                        std::vector<Planned> next = cols;
                        next[c] = plan(cols[c].role, pieces->first, shaper, cols[c].lower);
                        // The second piece goes right after the first, because the order in the
                        // list is the order from right to left on the card.
                        next.insert(next.begin() + static_cast<std::ptrdiff_t>(c) + 1,
                                    plan(cols[c].role, pieces->second, shaper, true));
                        if (fits(next, place(next, s), s, frame)) {
                            cols = std::move(next);
                            return {s, true};
                        }
                    }
                }
            }
        }
        // No single break fits: take the best of the longest column and try again.
        size_t longest = 0;
        for (size_t c = 1; c < cols.size(); ++c)
            if (cols[c].shape.length > cols[longest].shape.length)
                longest = c;
        bool broken = false;
        for (const std::vector<size_t>& rank : breaks(cols[longest].line.written)) {
            for (size_t k : rank) {
                if (const auto pieces = breakAt(cols[longest].line, k)) {
                    Planned first = plan(cols[longest].role, pieces->first, shaper, cols[longest].lower);
                    Planned second = plan(cols[longest].role, pieces->second, shaper, true);
                    // A break counts only when both pieces are shorter than the whole, so every
                    // round makes progress.
                    if (std::max(first.shape.length, second.shape.length) >= cols[longest].shape.length)
                        continue;
                    cols[longest] = std::move(first);
                    cols.insert(cols.begin() + static_cast<std::ptrdiff_t>(longest) + 1, std::move(second));
                    broken = true;
                    break;
                }
            }
            if (broken)
                break;
        }
        // Nothing left to break, so further rounds would change nothing.
        if (!broken)
            break;
        for (int s = size; s >= smallest; --s)
            if (fits(cols, place(cols, s), s, frame))
                return {s, true};
    }
    // cols keeps the breaks made so far, and the caller places them at this size even though they
    // do not fit.
    return {smallest, false};
}

// Rounds up to a tenth, so an overrun is not understated: 1.23 gives 1.3. The tiny subtraction
// keeps a 2.0 with rounding noise from becoming 2.1.
std::string mmText(double mm) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", std::ceil(mm * 10 - 1e-6) / 10);
    return buf;
}

std::string columnReason(size_t number, const VerticalColumn& c, double right, double left, double down, double up) {
    Chars chars = splitChars(c.text);
    std::string start = joined(chars, 0, 3);
    if (chars.size() > 3)
        start += sj("…");
    std::string how;
    const struct {
        double mm;
        const char* utf8;
    } sides[] = {{right, "右へ "}, {left, "左へ "}, {down, "下へ "}, {up, "上へ "}};
    for (const auto& s : sides) {
        // The same threshold as the caller's test, so a column reported there names at least one
        // direction.
        if (s.mm <= 0.01)
            continue;
        if (!how.empty())
            how += sj("、");
        how += sj(s.utf8) + mmText(s.mm) + " mm";
    }
    return sj("縦書きの ") + std::to_string(number) + sj(" 列目（") + start +
           sj("）が はがきの印字できる範囲に入りません（") + how + sj("）。");
}

void emit(VerticalLayout& out, const std::vector<Planned>& cols, const Placement& at, int points,
          const VerticalArea& area) {
    const double em = emMm(points);
    for (size_t i = 0; i < cols.size(); ++i) {
        VerticalColumn c;
        c.role = cols[i].role;
        c.points = points;
        c.centreXMm = at.centre[i];
        c.topMm = at.top[i];
        c.bottomMm = at.top[i] + cols[i].shape.length * em;
        c.text = cols[i].shape.text;
        // Taken before the column is added, so organiser columns count on from the address
        // columns.
        const int column = static_cast<int>(out.columns.size());
        // The em positions are scaled to millimetres, then the area's origin is taken off, because
        // glyphs are placed from the printable area's corner and not the card's.
        for (const EmGlyph& g : cols[i].shape.glyphs)
            c.glyphs.push_back({g.text, points, mmToTwips(c.centreXMm + g.x * em - area.origin.x),
                                mmToTwips(c.topMm + g.baseline * em - area.origin.y), g.glyph, column});
        out.columns.push_back(std::move(c));
    }
}

// A field of blanks alone comes out empty, so callers treat it as not filled in.
Chars fullWidthChars(std::string_view s) { return trimmedChars(splitChars(toFullWidth(s))); }

} // namespace

std::string verticalAddressText(std::string_view address) {
    return joined(addressShown(splitChars(toFullWidth(address))));
}

// ３０５号室 continues the address, because its 室 follows 号, while 営業部 does not. An empty line gives
// true, so the caller tests for that itself.
bool continuesAddress(std::string_view line) {
    const Chars c = splitChars(toFullWidth(line));
    for (size_t i = 0; i < c.size(); ++i)
        for (const Chars& w : words().organiserWords)
            if (matchesAt(c, i, w) && !(w.size() == 1 && w[0] == words().room && i > 0 && c[i - 1] == words().roomMark))
                return false;
    return true;
}

VerticalLayout layoutVerticalAddress(const FormState& form, int fontAddr, const ColumnShaper& shaper,
                                     const VerticalArea& area) {
    VerticalLayout out;
    // The address keeps its place by the right edge whatever the printer
    // reaches there (a loss is a reason below); only its length is fitted.
    const Frame frame{std::min(kVerticalLowestMm, area.reach.bottom()), 1e9};

    // Which lines are the address and which name the organiser. The second
    // line continues the address only while a line after it names someone.
    const Chars j1 = fullWidthChars(form.J1EDIT), j2 = fullWidthChars(form.J2EDIT), j3 = fullWidthChars(form.J3EDIT);
    // Without a second or third line J1EDIT is the only one that can name the addressee, so it
    // then stays with the organiser.
    const bool j1IsAddress = !j1.empty() && (!j2.empty() || !j3.empty()) && continuesAddress(form.J1EDIT);
    std::vector<Planned> address;
    // The second line is set lower only when a first exists; with JUSYOEDIT blank it becomes the
    // first column itself.
    for (const Chars& l : {fullWidthChars(form.JUSYOEDIT), j1IsAddress ? j1 : Chars{}})
        if (!l.empty())
            address.push_back(plan(VerticalColumn::Address, addressLine(l), shaper, !address.empty()));
    std::vector<Chars> names;
    for (const std::string* f : {&form.J1EDIT, &form.J2EDIT, &form.J3EDIT}) {
        // Compares the fields' addresses, not their texts, so another line with the same words is
        // kept.
        if (f == &form.J1EDIT && j1IsAddress)
            continue;
        if (!fullWidthChars(*f).empty())
            names.push_back(fullWidthChars(*f));
    }

    // Stays at fontAddr when there is no address, since the organiser's top is worked out from it.
    int addressPoints = fontAddr;
    if (!address.empty()) {
        const auto [s, ok] = fitColumns(address, fontAddr, frame, shaper, placeAddress, addressBreaks);
        addressPoints = s;
        emit(out, address, placeAddress(address, s), s, area);
    }

    std::vector<Planned> organiser;
    for (size_t i = 0; i < names.size(); ++i) {
        Chars written = names[i];
        // Only the last name gets the ending. When lastAddresseeTexts returns two texts, the
        // second is joined on after a full-width blank, which is left out when the first is empty.
        if (i + 1 == names.size()) {
            // The horizontal side's ending, set apart by one blank cell.
            const std::vector<std::string> texts = lastAddresseeTexts(joined(names[i]));
            written = fullWidthChars(texts[0]);
            if (texts.size() == 2) {
                if (!written.empty())
                    written.push_back(words().blank);
                for (const std::string& ch : fullWidthChars(texts[1]))
                    written.push_back(ch);
            }
        }
        organiser.push_back(plan(VerticalColumn::Organiser, organiserLine(written), shaper, false));
    }
    if (!organiser.empty()) {
        // 1.8 times the address size, at least one point larger and at most 28: 12 gives 21.6,
        // rounded to 22. std::clamp needs its bounds in order, so fontAddr must not pass 27.
        const int size = std::clamp(static_cast<int>(std::lround(fontAddr * 1.8)), fontAddr + 1, 28);
        // One address character below the address's top, level with the address's own second
        // column.
        const double top = kVerticalAddressTopMm + emMm(addressPoints);
        Frame f{frame.bottomMm, area.reach.right()};
        if (!out.columns.empty()) {
            double leftmost = kCardWidthMm;
            for (const VerticalColumn& c : out.columns)
                leftmost = std::min(leftmost, c.centreXMm - emMm(c.points) / 2);
            // Keeps 2 mm clear of the left edge of the leftmost address column, or stops at the
            // printer's reach when that comes sooner.
            f.rightMm = std::min(f.rightMm, leftmost - 2.0);
        }
        auto place = [top](const std::vector<Planned>& cols, int s) { return placeOrganiser(cols, s, top); };
        const auto [s, ok] = fitColumns(organiser, size, f, shaper, place, organiserBreaks);
        const size_t first = out.columns.size();
        emit(out, organiser, place(organiser, s), s, area);
        // The organiser's first column is its rightmost, so it alone can show whether the block
        // meets the address. first above 0 means there are address columns to meet.
        if (!ok && !out.columns.empty() && first > 0) {
            const VerticalColumn& right = out.columns[first];
            if (right.centreXMm + emMm(right.points) / 2 > f.rightMm + 1e-9)
                out.unfit.push_back(sj("縦書きの宛名が住所の列と重なります（宛名の行を短くしてください）。"));
        }
    } else {
        // Without a name the address is still laid out, and this statement goes with it.
        out.unfit.push_back(sj("宛名がありません（２〜４の欄に会社名や係名を入れてください）。"));
    }

    for (size_t i = 0; i < out.columns.size(); ++i) {
        const VerticalColumn& c = out.columns[i];
        const double half = emMm(c.points) / 2;
        const RectMm& r = area.reach;
        // Each column is taken as one em wide about its centre. A positive value is the overrun in
        // mm; up to 0.01 is ignored as rounding.
        const double right = c.centreXMm + half - r.right(), left = r.left - (c.centreXMm - half);
        const double down = c.bottomMm - r.bottom(), up = r.top - c.topMm;
        if (right > 0.01 || left > 0.01 || down > 0.01 || up > 0.01)
            out.unfit.push_back(columnReason(i + 1, c, right, left, down, up));
    }
    return out;
}

// The postal code keeps the line steps it has when written across, and all columns follow as one
// Glyphs step. Each glyph carries its own size and place, so the step does not depend on where the
// lines before it ended.
PrintSide verticalAddressSide(const FormState& form, const PrintAdjustments& adj, const PAD_TABLE& pad,
                              const ColumnShaper& shaper, const VerticalArea& area) {
    PrintSide side = zipLines(form.YUBINEDIT, adj, pad);
    VerticalLayout layout = layoutVerticalAddress(form, adj.FONT_ADDR, shaper, area);
    std::vector<PlacedGlyph> glyphs;
    for (VerticalColumn& c : layout.columns)
        for (PlacedGlyph& g : c.glyphs)
            glyphs.push_back(std::move(g));
    side.steps.push_back(PrintStep::placed(std::move(glyphs)));
    side.unfit = std::move(layout.unfit);
    return side;
}

} // namespace penko
