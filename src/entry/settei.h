#pragma once
// The analysis of a competition entry's marked blocks (answer, destination,
// requirements code), as a value: what SETTEI sets on the form.
#include <optional>
#include <string>
#include <string_view>

namespace penko {

// Every field is unset (nullopt) unless a block of the text set it; a value
// line read beyond the end of the text sets its field to the empty text.
struct SetteiResult {
    std::optional<std::string> YUBINEDIT; // full-width postal code
    std::optional<std::string> JUSYOEDIT, J1EDIT, J2EDIT, J3EDIT;
    std::optional<std::string> EDIT7; // desired-prize placeholder
    std::optional<std::string> EDIT8; // the answer line
    std::optional<std::string> EDIT9; // comment placeholder
    int answerToggles = 0;            // BUTTON14_ON runs, one per kind byte "2"
    bool answerAsked = false;         // a code's kind byte was "1": the card needs an answer
    std::optional<std::string> ITEM_SET;
    std::optional<std::string> TEXT5;
    std::optional<std::string> message; // text of the closing "記入事項" box

    bool operator==(const SetteiResult&) const = default;
};

// The placeholders the analysis puts into EDIT7 and EDIT9 for the user to
// write over (Shift-JIS).
const std::string& prizePlaceholder();
const std::string& commentPlaceholder();

// One pass over the lines of text (CR LF breaks, numbered from 1).
SetteiResult analyseEntry(std::string_view text);

} // namespace penko
