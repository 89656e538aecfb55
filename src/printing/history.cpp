/*
 * Builds the text of one history record from the form: the addressee's name is picked first, then
 * joined with the date, prize and answer.
 */
#include "printing/history.h"

#include <cstdio>

namespace penko {

std::string addresseeName(const FormState& form) {
    // Tested from the last line up, so the lowest filled one decides.
    if (!form.J3EDIT.empty())
        return form.J2EDIT + form.J3EDIT;
    if (!form.J2EDIT.empty())
        return form.J1EDIT + form.J2EDIT;
    if (!form.J1EDIT.empty())
        return form.JUSYOEDIT + form.J1EDIT;
    return form.JUSYOEDIT;
}

std::string historyRecord(const Date& today, const FormState& form) {
    // The second remainder keeps the year from going negative: 2025 gives 25, -1 gives 99.
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", ((today.year % 100) + 100) % 100, today.month % 100,
                  today.day % 100);
    return historyRecord(date, addresseeName(form), form.EDIT7, form.EDIT8);
}

std::string historyRecord(std::string_view date, std::string_view name, std::string_view prize,
                          std::string_view answer) {
    std::string record;
    // The 5 is three commas plus CR LF.
    record.reserve(date.size() + name.size() + prize.size() + answer.size() + 5);
    record.append(date).append(",").append(name).append(",").append(prize).append(",").append(answer).append("\r\n");
    return record;
}

} // namespace penko
