#include "entry/deadline.h"

#include <array>
#include <cstdlib>
#include <vector>

#include "common/codec.h"
#include "common/sjis.h"

namespace penko {

namespace {

// The words the reader looks for, CP932, made once.
struct Words {
    std::string reiwa = sj("令和"), gan = sj("元"), nen = sj("年"), tsuki = sj("月"), hi = sj("日");
    std::string you = sj("曜"), youbi = sj("曜日");
    std::array<std::string, 7> weekdays{sj("日"), sj("月"), sj("火"), sj("水"), sj("木"), sj("金"), sj("土")};
    std::array<std::string, 4> deadlineMarks{sj("締切"), sj("〆切"), sj("締め切り"), sj("締切り")};
    std::string period = sj("応募期間");
    std::array<std::string, 3> notDeadline{sj("発表"), sj("発送"), sj("抽選")};
    std::array<std::string, 3> linking{sj("に"), sj("頃"), sj("ごろ")};
    std::array<std::string, 5> clauseBreaks{sj("。"), sj("、"), sj("，"), sj("．"), ","};
    std::array<std::string, 4> rangeMarks{sj("～"), "~", sj("－"), sj("から")};
    std::array<std::string, 5> opens{sj("（"), "(", sj("〔"), sj("［"), "["};
    std::array<std::string, 5> closes{sj("）"), ")", sj("〕"), sj("］"), "]"};
    struct KindWord {
        std::string word;
        DeadlineKind kind;
    };
    std::array<KindWord, 4> kinds{{{sj("当日消印有効"), DeadlineKind::Postmark},
                                   {sj("消印有効"), DeadlineKind::Postmark},
                                   {sj("必着"), DeadlineKind::Arrival},
                                   {sj("到着分"), DeadlineKind::Arrival}}};
};

const Words& words() {
    static const Words w;
    return w;
}

bool at(std::string_view s, size_t i, std::string_view word) { return s.substr(i, word.size()) == word; }

size_t next(std::string_view s, size_t i) { return i + charLength(s, i); }

// The value of an ASCII or full-width digit at i, else -1.
int digitAt(std::string_view s, size_t i) {
    if (i >= s.size())
        return -1;
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= '0' && b <= '9')
        return b - '0';
    if (b == 0x82 && i + 1 < s.size()) {
        const auto t = static_cast<unsigned char>(s[i + 1]);
        if (t >= 0x4F && t <= 0x58)
            return t - 0x4F;
    }
    return -1;
}

bool isSlash(std::string_view s, size_t i) { return at(s, i, "/") || at(s, i, "\x81\x5E"); }

size_t skipBlanks(std::string_view s, size_t i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || at(s, i, "\x81\x40")))
        i = next(s, i);
    return i;
}

// A run of digits at i: its value and how many there were.
struct Number {
    int value = 0, digits = 0;
    size_t end = 0;
};
Number numberAt(std::string_view s, size_t i) {
    Number n{0, 0, i};
    for (int d; (d = digitAt(s, n.end)) >= 0; n.end = next(s, n.end)) {
        if (n.digits < 6)
            n.value = n.value * 10 + d;
        ++n.digits;
    }
    return n;
}

// The first of the words at i, or -1.
template <size_t N>
int wordAt(std::string_view s, size_t i, const std::array<std::string, N>& list) {
    for (size_t k = 0; k < N; ++k)
        if (at(s, i, list[k]))
            return static_cast<int>(k);
    return -1;
}

// Where a word of the list starts at a character boundary from `from` on,
// or npos; `which` gets its index.
template <size_t N>
size_t findWord(std::string_view s, size_t from, const std::array<std::string, N>& list, int* which = nullptr) {
    for (size_t i = from; i < s.size(); i = next(s, i)) {
        const int k = wordAt(s, i, list);
        if (k >= 0) {
            if (which)
                *which = k;
            return i;
        }
    }
    return std::string_view::npos;
}

struct FoundDate {
    Date date;
    bool hasYear = false;
    int weekday = -1;
    size_t start = 0, end = 0;
    bool valid = true;
};

// A number of one or two digits at i, not followed by another digit.
std::optional<Number> smallNumberAt(std::string_view s, size_t i) {
    const Number n = numberAt(s, i);
    if (n.digits < 1 || n.digits > 2)
        return std::nullopt;
    return n;
}

// After the month's number: "月D日" (blanks allowed between) or "/D".
std::optional<size_t> dayPart(std::string_view s, size_t j, bool slash, int& day) {
    const Words& w = words();
    if (slash) {
        if (!isSlash(s, j))
            return std::nullopt;
        const auto d = smallNumberAt(s, next(s, j));
        // "3/31/2026" or "1/2/3" are not dates this reader knows.
        if (!d || isSlash(s, d->end))
            return std::nullopt;
        day = d->value;
        return d->end;
    }
    j = skipBlanks(s, j);
    if (!at(s, j, w.tsuki))
        return std::nullopt;
    const auto d = smallNumberAt(s, skipBlanks(s, j + w.tsuki.size()));
    if (!d)
        return std::nullopt;
    j = skipBlanks(s, d->end);
    if (!at(s, j, w.hi))
        return std::nullopt;
    day = d->value;
    return j + w.hi.size();
}

// A date starting at i (not in the middle of a number), with its weekday.
std::optional<FoundDate> dateAt(std::string_view s, size_t i) {
    const Words& w = words();
    FoundDate f;
    f.start = i;
    size_t j = i;
    int year = 0, month = 0, day = 0;
    std::optional<size_t> end;
    if (at(s, j, w.reiwa)) {
        // 令和元年 is 2019.
        j = skipBlanks(s, j + w.reiwa.size());
        if (at(s, j, w.gan)) {
            year = 1;
            j += w.gan.size();
        } else {
            const auto y = smallNumberAt(s, j);
            if (!y || y->value < 1)
                return std::nullopt;
            year = y->value;
            j = y->end;
        }
        j = skipBlanks(s, j);
        if (!at(s, j, w.nen))
            return std::nullopt;
        const auto m = smallNumberAt(s, skipBlanks(s, j + w.nen.size()));
        if (!m)
            return std::nullopt;
        year += 2018;
        month = m->value;
        f.hasYear = true;
        end = dayPart(s, m->end, false, day);
    } else {
        const Number first = numberAt(s, j);
        if (first.digits == 4) {
            year = first.value;
            f.hasYear = true;
            const size_t k = skipBlanks(s, first.end);
            const bool slash = isSlash(s, first.end);
            if (!slash && !at(s, k, w.nen))
                return std::nullopt;
            const auto m = smallNumberAt(s, slash ? next(s, first.end) : skipBlanks(s, k + w.nen.size()));
            if (!m)
                return std::nullopt;
            month = m->value;
            end = dayPart(s, m->end, slash, day);
        } else if (first.digits >= 1 && first.digits <= 2) {
            month = first.value;
            end = dayPart(s, first.end, isSlash(s, first.end), day);
        }
    }
    if (!end)
        return std::nullopt;
    j = *end;
    f.date = {year, month, day};
    f.end = j;
    // A date shaped like one but not in the calendar is read, and dropped,
    // whole, so that no part of it is taken for a date of its own.
    f.valid = isValidDate(f.hasYear ? f.date : Date{2000, month, day});
    if (!f.valid)
        return f;
    // A weekday in brackets: （火）, (火), 〔火曜日〕.
    size_t k = skipBlanks(s, j);
    const int open = wordAt(s, k, w.opens);
    if (open >= 0) {
        k = skipBlanks(s, k + w.opens[open].size());
        const int wd = wordAt(s, k, w.weekdays);
        if (wd >= 0) {
            k += w.weekdays[wd].size();
            if (at(s, k, w.youbi))
                k += w.youbi.size();
            else if (at(s, k, w.you))
                k += w.you.size();
            k = skipBlanks(s, k);
            const int close = wordAt(s, k, w.closes);
            if (close >= 0) {
                f.weekday = wd;
                f.end = k + w.closes[close].size();
            }
        }
    }
    return f;
}

// Every date of a line, in order. A number that starts no date is skipped
// with what continues it ("12026年3月31日" holds no date).
std::vector<FoundDate> datesOf(std::string_view s) {
    const Words& w = words();
    std::vector<FoundDate> found;
    bool inNumber = false;
    for (size_t i = 0; i < s.size();) {
        if (!inNumber) {
            if (auto f = dateAt(s, i)) {
                if (f->valid)
                    found.push_back(*f);
                i = f->end;
                continue;
            }
        }
        if (digitAt(s, i) >= 0) {
            inNumber = true;
        } else if (inNumber && (isSlash(s, i) || at(s, i, w.nen) || at(s, i, w.tsuki))) {
            // still the same number's date
        } else {
            inNumber = false;
        }
        i = next(s, i);
    }
    return found;
}

// A date of an announcement, a dispatch or a draw: one of those words in
// its clause before it, or right after it ("4月10日発表", "4月上旬に発送").
bool isNotDeadline(std::string_view s, const FoundDate& f) {
    const Words& w = words();
    size_t clause = 0;
    for (size_t i = 0; i < f.start; i = next(s, i)) {
        const int k = wordAt(s, i, w.clauseBreaks);
        if (k >= 0)
            clause = i + w.clauseBreaks[k].size();
    }
    const std::string_view before = s.substr(clause, f.start - clause);
    if (findWord(before, 0, w.notDeadline) != std::string_view::npos)
        return true;
    size_t k = skipBlanks(s, f.end);
    const int link = wordAt(s, k, w.linking);
    if (link >= 0)
        k += w.linking[link].size();
    return wordAt(s, k, w.notDeadline) >= 0;
}

long distance(const Date& a, const Date& b) { return std::labs(daysFromCivil(a) - daysFromCivil(b)); }

// The year for a month and day the notice gives without one.
Date placeYear(const FoundDate& f, const Date& today) {
    std::optional<Date> best;
    auto consider = [&](int year, bool needWeekday) {
        const Date d{year, f.date.month, f.date.day};
        if (!isValidDate(d) || (needWeekday && weekdayOf(d) != f.weekday))
            return;
        // Ties go to the later year: a notice is read before its deadline.
        if (!best || distance(d, today) <= distance(*best, today))
            best = d;
    };
    if (f.weekday >= 0)
        for (int y = today.year - 6; y <= today.year + 6; ++y)
            consider(y, true);
    if (!best)
        for (int y = today.year - 4; y <= today.year + 4; ++y)
            consider(y, false);
    return best ? *best : Date{today.year, f.date.month, 1};
}

DeadlineKind kindIn(std::string_view s, size_t from) {
    for (size_t i = from; i < s.size(); i = next(s, i))
        for (const auto& k : words().kinds)
            if (at(s, i, k.word))
                return k.kind;
    return DeadlineKind::Unknown;
}

struct Marked {
    size_t at = std::string_view::npos, end = 0;
    bool period = false;
};

Marked findMark(std::string_view s) {
    const Words& w = words();
    Marked m;
    for (size_t i = 0; i < s.size(); i = next(s, i)) {
        if (at(s, i, w.period))
            return {i, i + w.period.size(), true};
        const int k = wordAt(s, i, w.deadlineMarks);
        if (k >= 0)
            return {i, i + w.deadlineMarks[k].size(), false};
    }
    return m;
}

// The deadline a line gives, after its mark (or before it, as in "3月31日
// 締切"): for a period the end of its range.
std::optional<FoundDate> pickDate(std::string_view s, const std::vector<FoundDate>& dates, size_t markEnd, bool period,
                                  std::optional<FoundDate>& rangeStart) {
    std::vector<FoundDate> usable;
    for (const FoundDate& f : dates)
        if (!isNotDeadline(s, f))
            usable.push_back(f);
    if (usable.empty())
        return std::nullopt;
    size_t first = usable.size();
    for (size_t k = 0; k < usable.size(); ++k)
        if (usable[k].start >= markEnd) {
            first = k;
            break;
        }
    if (first == usable.size())
        return usable.back();
    if (period && first + 1 < usable.size()) {
        // "3月1日～3月31日": the date after the range's sign is the end.
        const FoundDate& a = usable[first];
        const FoundDate& b = usable[first + 1];
        const std::string_view between = s.substr(a.end, b.start - a.end);
        if (findWord(between, 0, words().rangeMarks) != std::string_view::npos) {
            rangeStart = a;
            return b;
        }
    }
    return usable[first];
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos)
            lf = text.size();
        std::string_view line = text.substr(start, lf - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = lf + 1;
    }
    return lines;
}

} // namespace

long daysFromCivil(const Date& date) {
    // Howard Hinnant's days_from_civil, for the proleptic Gregorian calendar.
    const long y = static_cast<long>(date.year) - (date.month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long m = date.month;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Date civilFromDays(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

int weekdayOf(const Date& date) {
    const long d = daysFromCivil(date);
    return static_cast<int>(((d % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
}

bool isValidDate(const Date& d) {
    if (d.month < 1 || d.month > 12 || d.day < 1)
        return false;
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.day > kDays[d.month - 1])
        return false;
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    return d.month != 2 || d.day <= 28 || leap;
}

std::optional<Deadline> readDeadline(std::string_view text, const Date& today) {
    const std::vector<std::string_view> lines = linesOf(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        const Marked mark = findMark(line);
        if (mark.at == std::string_view::npos)
            continue;
        std::vector<FoundDate> dates = datesOf(line);
        std::string_view dateLine = line;
        size_t markEnd = mark.end;
        // "［締切］" alone on its line: the date is on the line below.
        if (dates.empty() && n + 1 < lines.size()) {
            dateLine = lines[n + 1];
            dates = datesOf(dateLine);
            markEnd = 0;
        }
        std::optional<FoundDate> rangeStart;
        const std::optional<FoundDate> f = pickDate(dateLine, dates, markEnd, mark.period, rangeStart);
        if (!f)
            continue;
        Deadline d;
        if (f->hasYear) {
            d.date = f->date;
        } else if (rangeStart && rangeStart->hasYear) {
            d.date = {rangeStart->date.year, f->date.month, f->date.day};
            if (d.date < rangeStart->date)
                ++d.date.year;
            if (!isValidDate(d.date))
                d.date = placeYear(*f, today);
        } else {
            d.date = placeYear(*f, today);
        }
        // The kind after the date first, else anywhere on the marked line or
        // the date's line.
        d.kind = kindIn(dateLine, f->end);
        if (d.kind == DeadlineKind::Unknown)
            d.kind = kindIn(line, 0);
        if (d.kind == DeadlineKind::Unknown && dateLine.data() != line.data())
            d.kind = kindIn(dateLine, 0);
        return d;
    }
    return std::nullopt;
}

Date lastDayToPost(const Deadline& deadline, int deliveryDays) {
    if (deadline.kind != DeadlineKind::Arrival || deliveryDays <= 0)
        return deadline.date;
    long day = daysFromCivil(deadline.date);
    auto weekend = [](long d) {
        const int wd = weekdayOf(civilFromDays(d));
        return wd == 0 || wd == 6;
    };
    // The card must arrive on a delivery day on or before the deadline.
    while (weekend(day))
        --day;
    for (int n = 0; n < deliveryDays; ++n) {
        --day;
        while (weekend(day))
            --day;
    }
    return civilFromDays(day);
}

std::string formatDate(const Date& date) { return std::to_string(date.year) + sj("年") + formatMonthDay(date); }

std::string formatMonthDay(const Date& date) {
    return std::to_string(date.month) + sj("月") + std::to_string(date.day) + sj("日");
}

} // namespace penko
