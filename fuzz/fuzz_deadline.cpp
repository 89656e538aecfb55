// The deadline reader against a plain reading of its rules in Unicode: the
// text decoded line by line, full-width digits, slash and blank folded to
// ASCII, dates found by regular expressions; the year placed by walking out
// from today a day at a time; the last day to post found by counting delivery days
// forward from each earlier day. Inputs are raw text or spelled from pieces
// (marks, dates, brackets, weekdays, kinds, breaks), so deadlines are common.
#include <cmath>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "common/codec.h"
#include "common/sjis.h"
#include "entry/deadline.h"
#include "fuzz_support.h"

namespace {

using penko::Date;
using penko::Deadline;
using penko::DeadlineKind;

// Takes well-formed UTF-8, as the codec gives, and does not validate it; the bound on i + k only
// keeps a cut sequence inside the string. The callers count one wchar_t as one character, which
// needs a 32-bit wchar_t for code points past U+FFFF.
std::wstring wide(const std::string& utf8) {
    std::wstring out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        wchar_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (int k = 1; k < n && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += c;
        i += n;
    }
    return out;
}

// One line of the notice, with the shapes folded: ０-９ to 0-9, ／ to /, the
// ideographic space and a tab to a blank.
// Characters are cut as the program cuts them (a lead byte takes the next
// byte), and one the codec cannot read stands as one "?".
std::wstring folded(const std::string& cp932) {
    std::wstring s;
    for (size_t i = 0; i < cp932.size();) {
        const size_t n = penko::charLength(cp932, i);
        const std::wstring c = wide(penko::codec::toUtf8(std::string_view(cp932).substr(i, n)));
        // A pair can decode to more than one character, such as a "?" and the trail byte read
        // alone. Those collapse into a single "?", so one cut character stays one position in the
        // line.
        s += c.size() == 1 ? c : std::wstring(L"?");
        i += n;
    }
    // Each fold replaces one character by one, so positions found in the folded line hold for
    // slices of it. The patterns below then need only ASCII digits, slash and blank.
    for (wchar_t& c : s) {
        if (c >= 0xFF10 && c <= 0xFF19)
            c = L'0' + (c - 0xFF10);
        else if (c == 0xFF0F)
            c = L'/';
        else if (c == 0x3000 || c == L'\t')
            c = L' ';
    }
    return s;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int monthLength(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}
// The month is tested first because monthLength indexes its table with it; a month of 0 or 13 must
// not get that far.
bool valid(const Date& d) {
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= monthLength(d.year, d.month);
}
// Zeller's congruence, 0 for Sunday.
int weekday(Date d) {
    // January and February count as months 13 and 14 of the year before. For 1 January 2026, m =
    // 13, y = 2025, k = 25 and j = 20, so the sum is 1 + 36 + 25 + 6 + 5 + 100 = 173 and h = 5,
    // which the last line turns into 4, Thursday.
    int m = d.month, y = d.year;
    if (m < 3) {
        m += 12;
        --y;
    }
    const int k = ((y % 100) + 100) % 100, j = static_cast<int>(std::floor(y / 100.0));
    const int h = ((d.day + 13 * (m + 1) / 5 + k + k / 4 + static_cast<int>(std::floor(j / 4.0)) + 5 * j) % 7 + 7) % 7;
    // The congruence gives 0 for Saturday; adding 6 moves the zero to Sunday, the numbering that
    // dateAt and referenceLastDay use.
    return (h + 6) % 7;
}
Date nextDay(Date d) {
    if (++d.day > monthLength(d.year, d.month)) {
        d.day = 1;
        if (++d.month > 12) {
            d.month = 1;
            ++d.year;
        }
    }
    return d;
}
Date previousDay(Date d) {
    if (--d.day < 1) {
        if (--d.month < 1) {
            d.month = 12;
            --d.year;
        }
        // The length is looked up after month and year have stepped back, so 1 March 2028 goes to
        // 29 February 2028.
        d.day = monthLength(d.year, d.month);
    }
    return d;
}

// A date as written in one folded line, at positions start up to but not including end. When
// hasYear is false the year is 0 and placeYear must supply it; weekday is -1 when no bracketed
// weekday follows.
struct Found {
    Date date;
    bool hasYear = false, valid = true;
    int weekday = -1;
    size_t start = 0, end = 0;
};

const std::wstring kBlank = L" *";
const std::wregex& reiwa() {
    static const std::wregex r(L"令和" + kBlank + L"(元|[0-9]{1,2}(?![0-9]))" + kBlank + L"年" + kBlank +
                               L"([0-9]{1,2})(?![0-9])" + kBlank + L"月" + kBlank + L"([0-9]{1,2})(?![0-9])" + kBlank +
                               L"日");
    return r;
}
const std::wregex& western() {
    static const std::wregex r(L"([0-9]{4})(?![0-9])" + kBlank + L"年" + kBlank + L"([0-9]{1,2})(?![0-9])" + kBlank +
                               L"月" + kBlank + L"([0-9]{1,2})(?![0-9])" + kBlank + L"日");
    return r;
}
const std::wregex& westernSlash() {
    // The slash forms allow no blanks, and the closing (?!/) refuses a date that runs on into
    // another slash, so "2026/8/1/2" is not read as 1 August.
    static const std::wregex r(L"([0-9]{4})/([0-9]{1,2})(?![0-9])/([0-9]{1,2})(?![0-9])(?!/)");
    return r;
}
const std::wregex& monthDay() {
    static const std::wregex r(L"([0-9]{1,2})(?![0-9])" + kBlank + L"月" + kBlank + L"([0-9]{1,2})(?![0-9])" + kBlank +
                               L"日");
    return r;
}
const std::wregex& monthDaySlash() {
    static const std::wregex r(L"([0-9]{1,2})/([0-9]{1,2})(?![0-9])(?!/)");
    return r;
}
const std::wregex& bracketedWeekday() {
    // The opening and closing brackets need not be of the same kind, and the day may stand as 火,
    // 火曜 or 火曜日.
    static const std::wregex r(L" *[（(〔［\\[] *([日月火水木金土])(曜日|曜)? *[）)〕］\\]]");
    return r;
}

// Reads a date that starts exactly at i, trying the forms with a year before the month-day ones.
// An impossible date still comes back, with valid false and its end set, so that datesOf can step
// over it whole.
std::optional<Found> dateAt(const std::wstring& s, size_t i) {
    std::wsmatch m;
    const auto from = s.begin() + static_cast<std::ptrdiff_t>(i);
    const auto flags = std::regex_constants::match_continuous;
    Found f;
    f.start = i;
    if (std::regex_search(from, s.end(), m, reiwa(), flags)) {
        const int y = m[1] == L"元" ? 1 : std::stoi(m[1].str());
        if (y < 1)
            return std::nullopt;
        // Reiwa 1 is 2019, so 令和8年 gives 2018 + 8 = 2026, and 元 counts as 1.
        f.date = {2018 + y, std::stoi(m[2].str()), std::stoi(m[3].str())};
        f.hasYear = true;
    } else if (std::regex_search(from, s.end(), m, western(), flags) ||
               std::regex_search(from, s.end(), m, westernSlash(), flags)) {
        f.date = {std::stoi(m[1].str()), std::stoi(m[2].str()), std::stoi(m[3].str())};
        f.hasYear = true;
    } else if (std::regex_search(from, s.end(), m, monthDay(), flags) ||
               std::regex_search(from, s.end(), m, monthDaySlash(), flags)) {
        // A 4-digit number that starts no date starts no shorter one either.
        size_t digits = 0;
        while (i + digits < s.size() && s[i + digits] >= L'0' && s[i + digits] <= L'9')
            ++digits;
        if (digits > 2)
            return std::nullopt;
        f.date = {2000, std::stoi(m[1].str()), std::stoi(m[2].str())};
    } else {
        return std::nullopt;
    }
    f.end = i + static_cast<size_t>(m.length(0));
    f.valid = valid(f.date);
    if (!f.hasYear)
        f.date.year = 0;
    if (!f.valid)
        return f;
    std::wsmatch w;
    if (std::regex_search(s.begin() + static_cast<std::ptrdiff_t>(f.end), s.end(), w, bracketedWeekday(), flags)) {
        f.weekday = static_cast<int>(std::wstring(L"日月火水木金土").find(w[1].str()[0]));
        // The weekday becomes part of the date's span, so the tests on what follows the date, and
        // on what lies between two dates, begin after the closing bracket.
        f.end += static_cast<size_t>(w.length(0));
    }
    return f;
}

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

std::vector<Found> datesOf(const std::wstring& s) {
    std::vector<Found> out;
    // Set while passing a number that began no date, so that its tail is not read as one. In
    // "123/4/5" the scan would otherwise pick up 4/5; the flag holds through digits, slash, 年 and
    // 月 and drops at any other character.
    bool inNumber = false;
    for (size_t i = 0; i < s.size();) {
        if (!inNumber)
            if (auto f = dateAt(s, i)) {
                if (f->valid)
                    out.push_back(*f);
                // An invalid date is skipped in full as well, so no shorter date is found inside
                // it.
                i = f->end;
                continue;
            }
        if (isDigit(s[i]))
            inNumber = true;
        else if (!(inNumber && (s[i] == L'/' || s[i] == L'年' || s[i] == L'月')))
            inNumber = false;
        ++i;
    }
    return out;
}

// Tells dates of announcement, dispatch or draw from deadlines. A word before the date counts only
// within the same clause: "発表は9月1日" is excluded, but in "発表、9月1日" the comma cuts the word off.
// After the date it must follow at once, apart from blanks and に, 頃 or ごろ.
bool notDeadline(const std::wstring& s, const Found& f) {
    size_t clause = 0;
    for (size_t i = 0; i < f.start; ++i)
        if (std::wstring(L"。、，．,").find(s[i]) != std::wstring::npos)
            clause = i + 1;
    static const std::wregex words(L"発表|発送|抽選");
    const std::wstring before = s.substr(clause, f.start - clause);
    if (std::regex_search(before, words))
        return true;
    static const std::wregex after(L" *(に|頃|ごろ)?(発表|発送|抽選)");
    return std::regex_search(s.begin() + static_cast<std::ptrdiff_t>(f.end), s.end(), after,
                             std::regex_constants::match_continuous);
}

// The leftmost kind at or after the given position wins, so a line naming both 消印有効 and 必着 is
// decided by whichever comes first.
DeadlineKind kindFrom(const std::wstring& s, size_t from) {
    static const std::wregex kinds(L"当日消印有効|消印有効|必着|到着分");
    std::wsmatch m;
    if (from > s.size() || !std::regex_search(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(), m, kinds))
        return DeadlineKind::Unknown;
    return m[0] == L"必着" || m[0] == L"到着分" ? DeadlineKind::Arrival : DeadlineKind::Postmark;
}

// The year by walking out from today a day at a time, the later side first,
// so the first date that fits is the nearest and a tie goes to the later
// one. With a weekday the walk keeps within six years of today's; when no
// date there has it, the weekday is dropped and the walk keeps within four.
Date placeYear(const Found& f, const Date& today) {
    // Both sides start from today, so today itself can be the answer. Four years each way span
    // nine calendar years, which hold a leap year even across 2100, so 29 February is found too.
    auto walk = [&](int years, bool byWeekday) -> std::optional<Date> {
        auto fits = [&](const Date& d) {
            return d.month == f.date.month && d.day == f.date.day && (!byWeekday || weekday(d) == f.weekday);
        };
        for (Date later = today, earlier = today;; later = nextDay(later), earlier = previousDay(earlier)) {
            const bool laterIn = later.year <= today.year + years, earlierIn = earlier.year >= today.year - years;
            if (!laterIn && !earlierIn)
                return std::nullopt;
            if (laterIn && fits(later))
                return later;
            if (earlierIn && fits(earlier))
                return earlier;
        }
    };
    std::optional<Date> found = f.weekday >= 0 ? walk(6, true) : std::nullopt;
    if (!found)
        found = walk(4, false);
    return found ? *found : Date{today.year, f.date.month, 1};
}

// Takes the first line that has both a mark and a usable date, there or on the line below. A
// marked line without one is passed over and the search goes on; with none left the result is
// empty.
std::optional<Deadline> reference(const std::string& text, const Date& today) {
    std::vector<std::string> raw;
    size_t start = 0;
    for (;;) {
        size_t lf = text.find('\n', start);
        std::string line = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        raw.push_back(line);
        if (lf == std::string::npos)
            break;
        start = lf + 1;
    }
    static const std::wregex marks(L"応募期間|締切|〆切|締め切り");
    for (size_t n = 0; n < raw.size(); ++n) {
        const std::wstring line = folded(raw[n]);
        std::wsmatch mark;
        if (!std::regex_search(line, mark, marks))
            continue;
        const bool period = mark[0] == L"応募期間";
        std::wstring dateLine = line;
        size_t markEnd = static_cast<size_t>(mark.position(0) + mark.length(0));
        std::vector<Found> dates = datesOf(line);
        // The next line is looked at only when the marked line has no valid date at all. Dates
        // there that notDeadline later rejects still keep the search on the marked line.
        if (dates.empty() && n + 1 < raw.size()) {
            dateLine = folded(raw[n + 1]);
            dates = datesOf(dateLine);
            // The mark is on the line above, so every date on this line counts as coming after it.
            markEnd = 0;
        }
        std::vector<Found> usable;
        for (const Found& f : dates)
            if (!notDeadline(dateLine, f))
                usable.push_back(f);
        if (usable.empty())
            continue;
        std::optional<Found> chosen, rangeStart;
        for (size_t k = 0; k < usable.size() && !chosen; ++k)
            if (usable[k].start >= markEnd) {
                chosen = usable[k];
                // For 応募期間 the deadline is the end of the range: the next usable date, if a range
                // sign or から stands between the two. Otherwise the first date stays chosen.
                if (period && k + 1 < usable.size()) {
                    static const std::wregex range(L"[～~－]|から");
                    const std::wstring between = dateLine.substr(usable[k].end, usable[k + 1].start - usable[k].end);
                    if (std::regex_search(between, range)) {
                        rangeStart = usable[k];
                        chosen = usable[k + 1];
                    }
                }
            }
        // All the usable dates stand before the mark, as in "8月1日締切"; the last is the one nearest
        // to it.
        if (!chosen)
            chosen = usable.back();
        Deadline d;
        if (chosen->hasYear) {
            d.date = chosen->date;
        } else if (rangeStart && rangeStart->hasYear) {
            // The end of a range borrows the year of its start and moves on one year if that puts
            // it earlier: 2026年12月20日～1月10日 ends on 10 January 2027. If the borrowed year has no
            // such day, as with 2月29日 in 2025, placeYear decides instead.
            d.date = {rangeStart->date.year, chosen->date.month, chosen->date.day};
            if (d.date < rangeStart->date)
                ++d.date.year;
            if (!valid(d.date))
                d.date = placeYear(*chosen, today);
        } else {
            d.date = placeYear(*chosen, today);
        }
        // The words after the date come first, then the whole marked line, then the whole date
        // line if it differs, so the kind closest behind the date is preferred.
        d.kind = kindFrom(dateLine, chosen->end);
        if (d.kind == DeadlineKind::Unknown)
            d.kind = kindFrom(line, 0);
        if (d.kind == DeadlineKind::Unknown && dateLine != line)
            d.kind = kindFrom(dateLine, 0);
        return d;
    }
    return std::nullopt;
}

// The latest weekday from which `days` delivery days (Monday to Friday)
// still arrive on or before the deadline.
Date referenceLastDay(const Deadline& d, int days) {
    if (d.kind != DeadlineKind::Arrival || days <= 0)
        return d.date;
    // Only weekends are left out as delivery days. For arrival by Monday 10 August 2026 with two
    // days, Friday 7 would arrive on Tuesday 11, so the answer is Thursday 6, delivered by way of
    // Friday and Monday.
    for (Date p = d.date;; p = previousDay(p)) {
        if (weekday(p) == 0 || weekday(p) == 6)
            continue;
        Date q = p;
        for (int n = 0; n < days;) {
            q = nextDay(q);
            if (weekday(q) != 0 && weekday(q) != 6)
                ++n;
        }
        if (!(d.date < q))
            return p;
    }
}

const std::vector<std::string>& pieces() {
    static const std::vector<std::string> p = [] {
        std::vector<std::string> out;
        for (const char* s :
             {"締切", "〆切",         "締め切り", "応募締切", "応募期間", "【",      "】",   "［",   "］",   "：",
              " ",    "　",           "2026",     "２０２６", "1999",     "令和",    "元",   "8",    "１",   "2",
              "3",    "12",           "31",       "29",       "0",        "年",      "月",   "日",   "/",    "／",
              "（",   "）",           "(",        ")",        "火",       "水",      "日",   "土",   "曜日", "～",
              "から", "当日消印有効", "消印有効", "必着",     "到着分",   "発表",    "発送", "抽選", "、",   "。",
              "に",   "\r\n",         "\n",       "x",        "\x81",     "\x82\x4f"})
            out.push_back(penko::codec::fromUtf8(s));
        return out;
    }();
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4000)
        return 0; // the regular expressions are slow; the reader's own cost is benchmarked
    const std::string text =
        penko::fuzz::inputText(std::string_view(reinterpret_cast<const char*>(data), size), pieces());
    // Today moves with the input, over some eleven years around 2026.
    uint32_t h = 2166136261u;
    // Today and the delivery days come from the input bytes alone, so a failing input replays with
    // the same date.
    for (size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 16777619u;
    const Date today = penko::civilFromDays(penko::daysFromCivil({2021, 1, 1}) + static_cast<long>(h % 4000));
    // Gives 0 to 5 days; 0 covers the case where the last day to post is the deadline itself, even
    // for arrival.
    const int days = static_cast<int>((h >> 12) % 6);

    const std::optional<Deadline> got = penko::readDeadline(text, today);
    const std::optional<Deadline> want = reference(text, today);
    FUZZ_EXPECT(got.has_value() == want.has_value());
    if (got) {
        FUZZ_EXPECT(got->date == want->date);
        FUZZ_EXPECT(got->kind == want->kind);
        FUZZ_EXPECT(penko::isValidDate(got->date));
        FUZZ_EXPECT(penko::lastDayToPost(*got, days) == referenceLastDay(*got, days));
    }
    // The calendar agrees with the plain one on the day the input picked.
    FUZZ_EXPECT(penko::weekdayOf(today) == weekday(today));
    return 0;
}
