#pragma once
// The deadline of a competition entry, read from its text: the date on a
// line marked 締切 (or 〆切, 締め切り, 応募締切, the end of an 応募期間), or on
// the line below it, and whether it counts by postmark or by arrival. Plain
// functions over CP932 text, beside the analysis.
#include <optional>
#include <string>
#include <string_view>

#include "common/platform.h"

namespace penko {

enum class DeadlineKind {
    Unknown,  // the notice names neither
    Postmark, // 消印有効, 当日消印有効
    Arrival,  // 必着, 到着分
};

struct Deadline {
    Date date;
    DeadlineKind kind = DeadlineKind::Unknown;
    bool operator==(const Deadline&) const = default;
};

// The first deadline the text names, or nothing. today places a month and
// day without a year: in the year whose date has the weekday given in
// brackets, else in the year that puts it nearest today. Dates of 発表, 発送
// and 抽選 are never taken.
std::optional<Deadline> readDeadline(std::string_view text, const Date& today);

// The last day a card can be posted: the deadline itself by postmark (and
// when the kind is unknown); by arrival, deliveryDays weekdays before the
// last weekday on or before the deadline. Public holidays are not known.
Date lastDayToPost(const Deadline& deadline, int deliveryDays);

// Days since 1970-01-01, and back; the weekday, 0 for Sunday.
long daysFromCivil(const Date& date);
Date civilFromDays(long days);
int weekdayOf(const Date& date);
bool isValidDate(const Date& date);

// "2026年3月31日" and "3月27日", CP932.
std::string formatDate(const Date& date);
std::string formatMonthDay(const Date& date);

} // namespace penko
