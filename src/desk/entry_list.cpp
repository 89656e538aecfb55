/*
 * Builds the desk's list from a full-auto text. cutEntries walks the text entry by entry, and
 * describeEntry works out each one's card, deadline, earlier prints, open points and cautions, and
 * from these whether it starts ticked. buildEntryList joins the two and finds the typed fill by
 * the entry's exact text, so an edited entry no longer finds its old fill and entries with equal
 * text share one.
 */
#include "desk/entry_list.h"

#include <algorithm>

#include "common/codec.h"
#include "common/sjis.h"
#include "datafiles/entry_cutter.h"
#include "entry/settei.h"
#include "printing/history.h"

namespace penko {

namespace {

bool contains(std::string_view text, std::string_view word) {
    // A character-aligned search, so a trail byte never starts a match.
    size_t k = 0;
    // k steps over whole characters and keeps its place between hits, so the text is walked only
    // once. A hit at i counts when k lands exactly on i; when k jumps past it, the hit began
    // inside a character.
    for (size_t i = text.find(word); i != std::string_view::npos; i = text.find(word, i + 1)) {
        while (k < i)
            k += charLength(text, k);
        if (k == i)
            return true;
    }
    return false;
}

struct CautionWords {
    std::vector<std::pair<std::string, std::string>> proof; // word -> word shown
    std::vector<std::string> postcard, onePerPerson;
    std::string writes = sj("作品等."), prize = sj("希望賞品."), comment = sj("コメント等");
    CautionWords() {
        for (const char* w : {"応募券", "バーコード", "レシート", "シール"})
            proof.emplace_back(sj(w), sj(w));
        for (const char* w : {"官製はがき", "官製葉書", "郵便はがき", "郵便葉書"})
            postcard.push_back(sj(w));
        for (const char* w :
             {"お一人様一口", "お一人様１口", "お一人様1口", "一人一通", "お一人様一通", "一人１通", "一人1通"})
            onePerPerson.push_back(sj(w));
    }
};

const CautionWords& cautionWords() {
    static const CautionWords w;
    return w;
}

} // namespace

std::vector<EntryPlace> cutEntries(std::string_view text) {
    std::vector<EntryPlace> places;
    EntryCut cut = cutFirstEntry(text, 1);
    for (;;) {
        // Stored before the end test, so even an empty text gives one place, and the entry that
        // reaches the last line isn't lost.
        places.push_back({cut.text, cut.line, cut.end, cut.offset});
        // 次ﾃﾞｰﾀ at the end shows its message instead of an entry.
        if (cut.end == 1)
            break;
        cut = stepEntry(text, cut.line, cut.offset);
    }
    return places;
}

Cautions readCautions(std::string_view text) {
    const CautionWords& w = cautionWords();
    Cautions c;
    for (const auto& [word, shown] : w.proof)
        if (contains(text, word))
            c.words.push_back(shown);
    // These are spellings of one caution, so the first hit adds the common word and ends the
    // search, whereas each proof word found above is listed on its own.
    for (const std::string& word : w.postcard)
        if (contains(text, word)) {
            c.words.push_back(sj("官製はがき"));
            break;
        }
    for (const std::string& word : w.onePerPerson)
        if (contains(text, word)) {
            c.words.push_back(sj("お一人様一口"));
            c.onePerPerson = true;
            break;
        }
    return c;
}

DeskEntry describeEntry(const CardContext& context, const EntryPlace& place, const EntryFill& fill,
                        const HistoryFile& history) {
    const Date& today = context.reasons.today;
    DeskEntry e;
    e.place = place;
    const CardForm card = cardForm(place.text, fill);
    const FormState& f = card.form;
    const std::string said = card.said.value_or(std::string());
    // A cut text has CR LF before each line and so begins with an empty one; the head is the first
    // line with content.
    for (LineCursor cur(place.text); cur.exists(); cur.advance())
        if (!cur.line().empty()) {
            e.head = std::string(cur.line());
            break;
        }
    e.organiser = addresseeName(f);
    e.prize = f.EDIT7;
    e.deadline = readDeadline(place.text, today);
    if (e.deadline)
        e.lastDay = lastDayToPost(*e.deadline, context.reasons.deliveryDays);
    // While the prize is still the placeholder, the card's prize is not
    // known yet: every record of the organiser counts.
    const bool prizeKnown = !e.prize.empty() && !contains(e.prize, prizePlaceholder());
    e.printed = history.countPrinted(e.organiser, prizeKnown ? std::optional<std::string_view>(e.prize) : std::nullopt);

    // The analysis' message counts while a field it names is still unfilled.
    const CautionWords& w = cautionWords();
    const bool workMissing = contains(said, w.writes) && f.EDIT8.empty();
    const bool prizeMissing = contains(said, w.prize) && contains(f.EDIT7, prizePlaceholder());
    const bool commentMissing = contains(said, w.comment) && contains(f.EDIT9, commentPlaceholder());
    // The message goes in whole and once: if it names both prize and comment and only the prize
    // has been typed, it still stands.
    if (!said.empty() && (workMissing || prizeMissing || commentMissing))
        e.lacks.push_back(said);
    // Both sides are judged whichever is printed later, and a reason that both give is listed
    // once.
    for (CardSide side : {CardSide::Message, CardSide::Address})
        for (std::string& reason :
             printReasons(side, f, sideLines(side, f, context.profile, context.writing), context.reasons))
            if (std::find(e.lacks.begin(), e.lacks.end(), reason) == e.lacks.end())
                e.lacks.push_back(std::move(reason));

    const Cautions c = readCautions(place.text);
    e.cautions = c.words;
    e.onePerPerson = c.onePerPerson;
    // lastDay is set only along with a deadline, hence the test for one first. A last day equal to
    // today is still in time.
    const bool past = e.deadline && e.lastDay < today;
    // Cautions alone don't untick an entry; an earlier print, a missed last day or any open point
    // does.
    e.ticked = e.printed.count == 0 && !past && e.lacks.empty();
    return e;
}

std::vector<DeskEntry> buildEntryList(const CardContext& context, std::string_view fullAutoText,
                                      const EntryFills& fills, const HistoryFile& history) {
    std::vector<DeskEntry> list;
    // Stands in for entries without a typed fill, so the lookup adds nothing to fills.
    static const EntryFill none;
    for (const EntryPlace& place : cutEntries(fullAutoText)) {
        auto it = fills.find(place.text);
        list.push_back(describeEntry(context, place, it == fills.end() ? none : it->second, history));
    }
    return list;
}

} // namespace penko
