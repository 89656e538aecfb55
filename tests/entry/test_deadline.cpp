// The deadline reader: the shapes notices write a deadline in, the dates it
// must not take, the year of a date given without one, and the last day to
// post by arrival.
#include <gtest/gtest.h>

#include "common/codec.h"
#include "common/file_io.h"
#include "datafiles/entry_cutter.h"
#include "entry/deadline.h"

namespace penko {

// GoogleTest finds PrintTo through the namespace of its argument, so these two stand in penko
// itself. Inside the unnamed namespace below they would be missed, and a failure would not show
// the dates in this form.
void PrintTo(const Date& d, std::ostream* os) { *os << d.year << "-" << d.month << "-" << d.day; }
void PrintTo(const Deadline& d, std::ostream* os) {
    PrintTo(d.date, os);
    *os << (d.kind == DeadlineKind::Postmark ? " postmark" : d.kind == DeadlineKind::Arrival ? " arrival" : " unknown");
}

namespace {

constexpr auto P = DeadlineKind::Postmark;
constexpr auto A = DeadlineKind::Arrival;
constexpr auto U = DeadlineKind::Unknown;

struct Row {
    const char* text; // UTF-8, "\n" between lines (made CR LF)
    // The day of reading is handed in, so the expected years do not depend on the clock.
    Date today;
    std::optional<Deadline> expected;
};

std::string entry(const char* utf8) {
    std::string s;
    // Each LF becomes CR LF before the conversion; the other bytes pass unchanged.
    for (const char* p = utf8; *p; ++p)
        s += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
    return sj(s);
}

TEST(Deadline, ReadsTheShapesNoticesUse) {
    // Seen from dec, 31 March 2026 lies 262 days back and 31 March 2027 103 days ahead, so the
    // date without a year takes 2027. With （火） it takes 2026, because that day is a Tuesday in
    // 2026 and a Wednesday in 2027.
    const Date jan{2026, 1, 15}, dec{2026, 12, 18};
    // Year n of 令和 is 2018 + n, so 8 gives 2026 and 元, the first, 2019. In a period the end
    // counts, and its missing year follows from the start: 2025年12月1日～1月31日 ends in 2026.
    const Row rows[] = {
        {"【締切】2026年3月31日（火）当日消印有効", jan, Deadline{{2026, 3, 31}, P}},
        {"［締切］\n2026年7月15日（水）必着", jan, Deadline{{2026, 7, 15}, A}},
        {"［締切］ 2026年7月15日（水）必着", jan, Deadline{{2026, 7, 15}, A}},
        {"締切　2026年12月25日（金）当日消印有効", jan, Deadline{{2026, 12, 25}, P}},
        {"〆切：2026/3/31", jan, Deadline{{2026, 3, 31}, U}},
        {"〆切：２０２６／３／３１消印有効", jan, Deadline{{2026, 3, 31}, P}},
        {"締め切り　２０２６年３月３１日（火曜日）必着", jan, Deadline{{2026, 3, 31}, A}},
        {"応募締切　令和8年3月31日　消印有効", jan, Deadline{{2026, 3, 31}, P}},
        {"締切 令和元年5月31日", jan, Deadline{{2019, 5, 31}, U}},
        {"締切 令和 ８ 年 ４ 月 １ 日", jan, Deadline{{2026, 4, 1}, U}},
        {"応募期間：2026年3月1日～3月31日（当日消印有効）", jan, Deadline{{2026, 3, 31}, P}},
        {"応募期間：2025年12月1日～1月31日", jan, Deadline{{2026, 1, 31}, U}},
        {"応募期間　3月1日(日)から3月31日(火)まで", dec, Deadline{{2026, 3, 31}, U}},
        // Without a year: the weekday decides, else the date nearest today.
        {"締切：3月31日（火）必着", dec, Deadline{{2026, 3, 31}, A}},
        {"締切：3月31日必着", dec, Deadline{{2027, 3, 31}, A}},
        {"締切 12/25", {2026, 1, 10}, Deadline{{2025, 12, 25}, U}},
        {"締切 2/29", {2027, 11, 1}, Deadline{{2028, 2, 29}, U}},
        // The date before the mark, the kind before the date, 到着分.
        {"3月31日（火）締切", dec, Deadline{{2026, 3, 31}, U}},
        {"締切（必着）：2026年3月31日", jan, Deadline{{2026, 3, 31}, A}},
        {"発表：2026年4月10日、締切：2026年3月31日（当日到着分有効）", jan, Deadline{{2026, 3, 31}, A}},
        {"締切は下記のとおりです\n2026年3月31日", jan, Deadline{{2026, 3, 31}, U}},
        {"締切　2026年3月31日\n発表　2026年4月30日", jan, Deadline{{2026, 3, 31}, U}},
        // Dates that are no deadline, and no date at all.
        {"当選者の発表は締切後の2026年5月1日を予定", jan, std::nullopt},
        {"締切後、2026年4月10日に発表", jan, std::nullopt},
        {"締切後 2026年4月上旬に発送", jan, std::nullopt},
        {"2026年3月31日（火）当日消印有効", jan, std::nullopt},
        {"締切 2026年2月30日", jan, std::nullopt},
        {"締切 13/40", jan, std::nullopt},
        {"締切 1/2/3", jan, std::nullopt},
        {"締切 12026年3月31日", jan, std::nullopt},
        {"締切", jan, std::nullopt},
        {"", jan, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(readDeadline(entry(row.text), row.today), row.expected);
    }
}

// Sunday 10 May first falls back to Friday the 8th, then two weekdays to Wednesday the 6th. Public
// holidays are not skipped: two days before Friday 2 January is 31 December, with 1 January
// counted. Postmark and unknown keep the deadline's own date.
TEST(Deadline, LastDayToPostCountsDeliveryOnWeekdaysOnly) {
    const struct {
        Deadline deadline;
        int days;
        Date expected;
    } rows[] = {
        {{{2026, 3, 31}, A}, 2, {2026, 3, 27}}, // Tuesday: Monday, then back over the weekend to Friday
        {{{2026, 3, 30}, A}, 2, {2026, 3, 26}}, // Monday
        {{{2026, 5, 10}, A}, 2, {2026, 5, 6}},  // Sunday: nothing arrives before Friday
        {{{2026, 3, 31}, A}, 5, {2026, 3, 24}}, {{{2026, 3, 31}, A}, 0, {2026, 3, 31}},
        {{{2026, 1, 2}, A}, 2, {2025, 12, 31}}, {{{2026, 3, 31}, P}, 2, {2026, 3, 31}},
        {{{2026, 3, 31}, U}, 2, {2026, 3, 31}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(formatDate(row.deadline.date));
        EXPECT_EQ(lastDayToPost(row.deadline, row.days), row.expected);
    }
}

TEST(Deadline, CalendarArithmetic) {
    EXPECT_EQ(daysFromCivil({1970, 1, 1}), 0);
    // Weekdays run from 0 for Sunday, so Tuesday is 2.
    EXPECT_EQ(weekdayOf({2026, 3, 31}), 2);
    EXPECT_EQ(weekdayOf({2026, 5, 10}), 0);
    // The round trip reaches about 2190 years to either side of 1970, so negative day numbers are
    // covered too.
    for (long d = -800000; d <= 800000; d += 997)
        EXPECT_EQ(daysFromCivil(civilFromDays(d)), d);
    EXPECT_TRUE(isValidDate({2024, 2, 29}));
    // 2100 divides by 100 but not by 400 and has no leap day; 2000 divides by 400 and has one.
    EXPECT_FALSE(isValidDate({2100, 2, 29}));
    EXPECT_TRUE(isValidDate({2000, 2, 29}));
    EXPECT_EQ(codec::toUtf8(formatDate({2026, 3, 31})), "2026年3月31日");
    EXPECT_EQ(codec::toUtf8(formatMonthDay({2026, 3, 27})), "3月27日");
}

TEST(Deadline, EveryEntryOfTheSamples) {
    const auto dir = std::filesystem::path(PENKO_SOURCE_DIR) / "examples";
    const std::string text = readWholeFile(dir / "zenjidou.txt");
    const Date today{2026, 1, 15};
    std::vector<std::optional<Deadline>> found;
    EntryCut cut = cutFirstEntry(text, 1);
    for (;;) {
        found.push_back(readDeadline(cut.text, today));
        // The entry is stored before this test, so the last one, where end is 1, is counted. The
        // bound stops the loop if that end never comes, and the comparison below then fails on the
        // count.
        if (cut.end == 1 || found.size() > 20)
            break;
        cut = stepEntry(text, cut.line);
    }
    const std::vector<std::optional<Deadline>> expected = {
        Deadline{{2026, 3, 31}, P}, Deadline{{2026, 7, 15}, A}, std::nullopt,
        Deadline{{2026, 9, 30}, P}, Deadline{{2026, 5, 10}, A}, std::nullopt,
    };
    EXPECT_EQ(found, expected);
    EXPECT_EQ(readDeadline(readWholeFile(dir / "kenshou.txt"), today), (Deadline{{2026, 12, 25}, P}));
}

} // namespace
} // namespace penko
