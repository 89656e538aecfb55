#pragma once
// 応募予定: a full-auto file as a list of its entries, each composed as a
// card's values as 次ﾃﾞｰﾀ would show it, with its deadline, what the
// history says of it, what it still lacks and what the notice asks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desk/entry_fills.h"
#include "desk/history_reader.h"
#include "entry/deadline.h"

namespace penko {

// One entry of the file as the stepping cuts it.
struct EntryPlace {
    std::string text; // MEDIT's text as 次ﾃﾞｰﾀ sets it
    // Where the stepping stands once the entry is shown: ENTRY_LINE,
    // DATA_END and where that line starts.
    int16_t line = 0;
    int16_t end = 0;
    size_t offset = 0;
};

// Every entry of a full-auto text (EDIT11's), in the file's order, as
// 自動読込 and then each 次ﾃﾞｰﾀ reach them.
std::vector<EntryPlace> cutEntries(std::string_view text);

struct DeskEntry {
    EntryPlace place;
    std::string head;      // the head line (the entry's first non-empty line)
    std::string organiser; // as the history record names it
    std::string prize;     // EDIT7 as the card would carry it
    std::optional<Deadline> deadline;
    Date lastDay;         // to post; valid only with a deadline
    PrintedCount printed; // records of the organiser and the prize (any prize while it is unfilled)
    // What the card still lacks: the analysis' message while it names
    // something unfilled, then every reason a print would ask about.
    std::vector<std::string> lacks;
    // What the notice asks beyond the card, one word each.
    std::vector<std::string> cautions;
    bool onePerPerson = false;
    bool ticked = false; // the default: not printed, not past, lacking nothing
};

// The proof-of-purchase, postcard and one-per-person words of a notice.
struct Cautions {
    std::vector<std::string> words;
    bool onePerPerson = false;
};
Cautions readCautions(std::string_view text);

// Composes the entry's card with its fill and reads everything the list
// shows; the date and days of delivery are context's.
DeskEntry describeEntry(const CardContext& context, const EntryPlace& place, const EntryFill& fill,
                        const HistoryFile& history);

std::vector<DeskEntry> buildEntryList(const CardContext& context, std::string_view fullAutoText,
                                      const EntryFills& fills, const HistoryFile& history);

} // namespace penko
