/*
 * Turns a PPD's text into a Ppd record and answers questions about it. readPpd walks the text line
 * by line, splitLine cuts each line into its parts, and the keyword decides where these go. Media
 * and printable areas are gathered apart and joined by key after the last line, when margins are
 * worked out. The lookups below then search the finished media list by size or by key and return a
 * copy, or nothing when no medium matches.
 */
#include "printer/ppd.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "printing/card_geometry.h"

namespace penko {

namespace {

// One main keyword line: *Keyword Option/Translation: "value". The option
// and the value may be empty.
struct PpdLine {
    // Views into the PPD text, valid only while it lives; readPpd copies what it keeps into
    // strings.
    std::string_view keyword, option, translation, value;
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Gives nothing for "*%" comments, lines not starting with "*" and lines without a colon. For
// example, *PaperDimension w283h420/Hagaki Card: "283 420" gives keyword PaperDimension, option
// w283h420, translation Hagaki Card and value 283 420.
std::optional<PpdLine> splitLine(std::string_view line) {
    if (line.size() < 2 || line[0] != '*' || line[1] == '%')
        return std::nullopt;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    PpdLine l;
    std::string_view head = line.substr(1, colon - 1);
    const size_t space = head.find_first_of(" \t");
    l.keyword = head.substr(0, space);
    if (space != std::string_view::npos) {
        std::string_view option = trim(head.substr(space));
        const size_t slash = option.find('/');
        l.option = option.substr(0, slash);
        if (slash != std::string_view::npos)
            l.translation = option.substr(slash + 1);
    }
    // Trimming comes before the quote test: with CRLF line ends the last character would otherwise
    // be "\r", and the quotes would stay in the value.
    std::string_view value = trim(line.substr(colon + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    l.value = value;
    return l;
}

// A word that is not wholly a finite number is dropped, not reported, so callers must check the
// count: "283 x" yields one number.
std::vector<double> numbers(std::string_view text) {
    std::vector<double> out;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t')
            ++end;
        if (end > at) {
            double v = 0;
            const auto r = std::from_chars(text.data() + at, text.data() + end, v);
            if (r.ec == std::errc() && r.ptr == text.data() + end && std::isfinite(v))
                out.push_back(v);
        }
        at = end;
    }
    return out;
}

// The tolerance comes to about 1.4 pt: a height of 420 matches the card's 419.5, while 416 does
// not.
bool near(double a, double b) { return std::abs(a - b) <= kMediumToleranceMm * kPointsPerMm; }

} // namespace

bool PrintMedium::hasMargins() const {
    constexpr double none = 0.01;
    return margins.left > none || margins.top > none || margins.right > none || margins.bottom > none;
}

bool Ppd::gutenprint() const { return !stpDriver.empty() && nickName.find("CUPS+Gutenprint v") != std::string::npos; }

bool Ppd::driverless() const {
    return nickName.find("driverless") != std::string::npos || nickName.find("IPP Everywhere") != std::string::npos;
}

std::string Ppd::defaultChoice(std::string_view option) const {
    const auto it = defaults.find(option);
    return it == defaults.end() ? std::string() : it->second;
}

bool Ppd::offers(std::string_view option, std::string_view choice) const {
    const auto it = choices.find(option);
    return it != choices.end() && std::find(it->second.begin(), it->second.end(), choice) != it->second.end();
}

Ppd readPpd(std::string_view ppd) {
    Ppd out;
    std::map<std::string, std::vector<double>, std::less<>> areas;
    std::set<std::string, std::less<>> ui; // the options *OpenUI declares
    size_t at = 0;
    while (at < ppd.size()) {
        size_t end = ppd.find('\n', at);
        if (end == std::string_view::npos)
            end = ppd.size();
        const std::optional<PpdLine> l = splitLine(ppd.substr(at, end - at));
        // At a last line without a newline this steps past the end, which ends the loop.
        at = end + 1;
        if (!l)
            continue;
        if (l->keyword == "OpenUI" && l->option.size() > 1 && l->option.front() == '*') {
            // Choices are collected only for options already declared here, so a choice line ahead
            // of its OpenUI is passed over.
            ui.emplace(l->option.substr(1));
        } else if (l->keyword == "NickName") {
            out.nickName = l->value;
        } else if (l->keyword == "StpDriverName") {
            out.stpDriver = l->value;
        } else if (l->keyword == "PaperDimension" && !l->option.empty()) {
            const std::vector<double> v = numbers(l->value);
            if (v.size() == 2 && v[0] > 0 && v[1] > 0)
                out.media.push_back({std::string(l->option),
                                     std::string(l->translation.empty() ? l->option : l->translation),
                                     {v[0], v[1]},
                                     {}});
        } else if (l->keyword == "ImageableArea" && !l->option.empty()) {
            std::vector<double> v = numbers(l->value);
            // emplace keeps the first area given for a key, whereas a repeated default below
            // overwrites the earlier one.
            if (v.size() == 4)
                areas.emplace(std::string(l->option), std::move(v));
        } else if (l->keyword.starts_with("Default") && l->option.empty()) {
            // Cuts the seven letters of "Default", so DefaultPageSize is stored under PageSize.
            out.defaults[std::string(l->keyword.substr(7))] = l->value;
        } else if (!l->option.empty() && ui.contains(l->keyword)) {
            out.choices[std::string(l->keyword)].emplace_back(l->option);
        }
    }
    out.defaultKey = out.defaultChoice("PageSize");
    // PostScript's corners (lower left, upper right) from the page's lower left.
    for (PrintMedium& m : out.media)
        if (const auto it = areas.find(m.key); it != areas.end()) {
            // On a 283 x 420 sheet, the area "9 12 274 400" gives left 9, top 420 - 400 = 20,
            // right 283 - 274 = 9 and bottom 12. An area reaching past the sheet gives 0, not a
            // negative margin.
            const std::vector<double>& a = it->second;
            m.margins = {std::max(0.0, a[0]), std::max(0.0, m.size.height - a[3]), std::max(0.0, m.size.width - a[2]),
                         std::max(0.0, a[1])};
        }
    return out;
}

std::optional<PrintMedium> mediumOfSize(const std::vector<PrintMedium>& media, SizePt size) {
    std::optional<PrintMedium> first;
    for (const PrintMedium& m : media) {
        if (!near(m.size.width, size.width) || !near(m.size.height, size.height))
            continue;
        if (m.hasMargins())
            return m;
        // Remembered only as a fallback; the search goes on for a match with margins.
        if (!first)
            first = m;
    }
    return first;
}

std::optional<PrintMedium> postcardMedium(const std::vector<PrintMedium>& media) {
    return mediumOfSize(media, {mmToPoints(kCardWidthMm), mmToPoints(kCardHeightMm)});
}

std::optional<PrintMedium> mediumOfKey(const std::vector<PrintMedium>& media, std::string_view key) {
    for (const PrintMedium& m : media)
        if (m.key == key)
            return m;
    return std::nullopt;
}

} // namespace penko
