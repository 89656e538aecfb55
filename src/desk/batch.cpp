/*
 * Turns a list of cards into one print job and, for the message side, into history records.
 * runBatch first refuses an empty list or failed adjustments, then gathers the reasons of all
 * cards into one question, and only after that hands runPrintAction two callbacks: one composes
 * the sides and fills a shared list of records, the other writes that list to the history file.
 * Cards are rebuilt from entry text and fill at each step, so no form is carried from the question
 * to the printing.
 */
#include "desk/batch.h"

#include <algorithm>
#include <system_error>
#include <unordered_set>

#include "common/codec.h"
#include "common/error.h"
#include "common/file_io.h"
#include "desk/history_reader.h"
#include "printing/history.h"
#include "printing/print_action.h"

namespace penko {

// Reversal comes before the skip, so from counts in printing order: five cards reversed with from
// = 3 drop the fifth and the fourth and leave the third, second and first, numbered 3, 4 and 5.
std::vector<BatchCard> batchOrder(std::vector<BatchCard> cards, bool reversed, int from) {
    if (reversed)
        std::reverse(cards.begin(), cards.end());
    // A from of 1 or less skips nothing, which also keeps from - 1 from wrapping to a huge size_t.
    // A from beyond the end is capped and gives an empty list, which runBatch refuses.
    const size_t skip = from <= 1 ? 0 : std::min(cards.size(), static_cast<size_t>(from - 1));
    cards.erase(cards.begin(), cards.begin() + static_cast<std::ptrdiff_t>(skip));
    for (size_t i = 0; i < cards.size(); ++i)
        cards[i].number = static_cast<int>(skip + i + 1);
    return cards;
}

CardReasons cardReasons(const CardContext& context, const BatchCard& card, CardSide side) {
    const FormState form = cardForm(card.entryText, card.fill).form;
    return {card.number, addresseeName(form),
            printReasons(side, form, sideLines(side, form, context.profile, context.writing), context.reasons)};
}

std::optional<std::string> batchQuestion(const std::vector<CardReasons>& cards) {
    std::string lines;
    size_t named = 0, more = 0;
    for (const CardReasons& c : cards) {
        if (c.reasons.empty())
            continue;
        // Cards without a reason don't use up the limit: with twelve cards that have one, ten get
        // a line and more ends at 2.
        if (named == kBatchQuestionLines) {
            ++more;
            continue;
        }
        ++named;
        lines += std::to_string(c.number) + sj(" 枚目（") + c.addressee + sj("）: ");
        for (const std::string& reason : c.reasons)
            lines += reason;
        lines += "\r\n";
    }
    if (named == 0)
        return std::nullopt;
    if (more > 0)
        lines += sj("ほか ") + std::to_string(more) + sj(" 枚") + "\r\n";
    return lines + sj("このまま印刷しますか？");
}

namespace {

// "1 枚目（宛名）、2 枚目（宛名）", the first few, then how many more.
std::string cardNames(const std::vector<CardReasons>& cards) {
    std::string names;
    // Takes every card, with or without a reason, since the failure message must name all that was
    // printed; of twelve cards ten are named and 2 counted.
    for (size_t i = 0; i < cards.size() && i < kBatchQuestionLines; ++i)
        names += (i ? sj("、") : "") + std::to_string(cards[i].number) + sj(" 枚目（") + cards[i].addressee + sj("）");
    if (cards.size() > kBatchQuestionLines)
        names += sj("ほか ") + std::to_string(cards.size() - kBatchQuestionLines) + sj(" 枚");
    return names;
}

} // namespace

PrintSide composeCard(const BatchCard& card, CardSide side, const PROFILE_REC_T& profile,
                      const AddressWriting& writing) {
    return sideLines(side, cardForm(card.entryText, card.fill).form, profile, writing);
}

std::string cardRecord(const BatchCard& card, const Date& today) {
    return historyRecord(today, cardForm(card.entryText, card.fill).form);
}

BatchOutcome runBatch(Platform& platform, const CardContext& context, const std::filesystem::path& folder,
                      CardSide side, const std::vector<BatchCard>& cards, std::unique_ptr<PRINT_SURFACE> surface,
                      const BatchProgress& progress) {
    const PROFILE_REC_T& profile = context.profile;
    // Must stay ahead of the reasons: cardReasons already composes each side with this profile.
    if (refusePrint(platform.dialogs(), checkSideAdjustments(side, profile)) || cards.empty())
        return BatchOutcome::Refused;
    // Asked once, before the print dialog, never card by card.
    std::vector<CardReasons> reasons;
    for (const BatchCard& card : cards)
        reasons.push_back(cardReasons(context, card, side));
    if (const auto question = batchQuestion(reasons))
        if (platform.dialogs().messageBox(sj("まとめて印刷"), *question, Buttons::YesNoDefaultNo, Icon::Information) !=
            Answer::Yes)
            return BatchOutcome::Cancelled;
    // Taken once, so all records of a batch carry the same date even if composing runs past
    // midnight.
    const Date today = platform.today();
    // Filled while the cards are composed, written once the job is known to
    // print, after the records of earlier prints.
    auto records = std::make_shared<std::vector<std::string>>();
    const std::filesystem::path rireki = historyFile(folder);
    // Shares ownership of records with the composing callback and holds its own copies of the path
    // and the names; platform is only referenced and must outlive it.
    const auto write = [&platform, records, rireki, names = cardNames(reasons)] {
        // The address side adds no records, so RIREKI isn't even loaded for it.
        if (records->empty())
            return;
        try {
            // Stored records are rebuilt from their parts by historyRecord, so that they compare
            // as whole strings with the ones made while composing.
            std::unordered_set<std::string> already;
            const HistoryFile history = HistoryFile::load(rireki);
            for (size_t i = 0; i < history.size(); ++i)
                if (history.isRecord(i))
                    already.insert(historyRecord(std::string(history.date(i)), std::string(history.organiser(i)),
                                                 std::string(history.prize(i)), history.answer(i)));
            std::string append;
            // insert reports false for a record already there, so two equal cards within one batch
            // also leave a single record.
            for (const std::string& record : *records)
                if (already.insert(record).second)
                    append += record;
            platform.setPointer(Pointer::Hourglass);
            // The wait for another program's lock keeps the window painted.
            if (!append.empty())
                appendRecord(rireki, append, std::chrono::seconds(3),
                             [&platform](std::chrono::milliseconds step) { platform.pause(step); });
            platform.setPointer(Pointer::Arrow);
        } catch (const Error& e) {
            // The cards are on paper by now: the user must know which of
            // them RIREKI does not hold, or they are sent twice.
            throw Error(e.code(),
                        sj("はがきは印刷しましたが、印刷記録（RIREKI）に記録できませんでした: ") + names + sj("。") +
                            e.text(),
                        e.where());
        }
    };
    const std::string card = sj("まとめて印刷（") + std::to_string(cards.size()) + sj(" 枚）");
    const bool printed = runPrintAction(
        platform, std::move(surface),
        [&]() -> std::optional<std::vector<PrintSide>> {
            std::vector<PrintSide> sides;
            sides.reserve(cards.size());
            const int total = static_cast<int>(cards.size());
            for (int i = 0; i < total; ++i) {
                // One form serves both the side and its record, so what is recorded is what was
                // composed.
                const FormState form = cardForm(cards[i].entryText, cards[i].fill).form;
                sides.push_back(sideLines(side, form, profile, context.writing));
                if (side == CardSide::Message)
                    records->push_back(historyRecord(today, form));
                // Asked after the card is composed, so a false after the last card still drops the
                // whole job.
                if (progress && !progress(i + 1, total)) {
                    return std::nullopt; // the surface is dropped unprinted
                }
            }
            return sides;
        },
        card, write);
    if (!printed)
        return BatchOutcome::Cancelled;
    return BatchOutcome::Printed;
}

} // namespace penko
