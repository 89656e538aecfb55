#include "desk/batch.h"

#include <algorithm>
#include <system_error>
#include <unordered_set>

#include "common/codec.h"
#include "common/file_io.h"
#include "desk/history_reader.h"
#include "printing/history.h"
#include "printing/print_action.h"

namespace penko {

std::vector<BatchCard> batchOrder(std::vector<BatchCard> cards, bool reversed, int from) {
    if (reversed)
        std::reverse(cards.begin(), cards.end());
    const size_t skip = from <= 1 ? 0 : std::min(cards.size(), static_cast<size_t>(from - 1));
    cards.erase(cards.begin(), cards.begin() + static_cast<std::ptrdiff_t>(skip));
    for (size_t i = 0; i < cards.size(); ++i)
        cards[i].number = static_cast<int>(skip + i + 1);
    return cards;
}

CardReasons cardReasons(FormCopy& copy, const BatchCard& card, CardSide side) {
    copy.compose(card.entryText, card.fill);
    MainForm& f = copy.form();
    return {card.number,
            addresseeName({f.JUSYOEDIT.text(), f.J1EDIT.text(), f.J2EDIT.text(), f.J3EDIT.text(), f.EDIT7.text(),
                           f.EDIT8.text()}),
            f.printReasons(side)};
}

std::optional<std::string> batchQuestion(const std::vector<CardReasons>& cards) {
    std::string lines;
    size_t named = 0, more = 0;
    for (const CardReasons& c : cards) {
        if (c.reasons.empty())
            continue;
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

PrintSide composeCard(FormCopy& copy, const BatchCard& card, CardSide side) {
    copy.compose(card.entryText, card.fill);
    // The adjustments were checked on the window's form, whose profile the
    // copy shares, so the side is always composed.
    std::optional<PrintSide> composed = copy.form().composeSide(side);
    if (!composed)
        throw Error(ErrInternal, sj("印刷の設定が範囲外です。"), "BATCH");
    return std::move(*composed);
}

std::string cardRecord(FormCopy& copy, const BatchCard& card, const Date& today) {
    copy.compose(card.entryText, card.fill);
    const MainForm& f = copy.form();
    return historyRecord(
        today, {f.JUSYOEDIT.text(), f.J1EDIT.text(), f.J2EDIT.text(), f.J3EDIT.text(), f.EDIT7.text(), f.EDIT8.text()});
}

void printSides(PRINT_SURFACE& surface, const std::vector<PrintSide>& sides) {
    surface.setUnitTwips();
    if (!sides.empty())
        surface.setFontSize(sides.front().initialFontSize);
    surface.startDocument("PENKO");
    for (const PrintSide& side : sides) {
        surface.setFontSize(side.initialFontSize);
        surface.startPage();
        printSteps(surface, side.steps);
        surface.endPage();
    }
    surface.endDocument();
}

BatchOutcome runBatch(Platform& platform, MainForm& form, CardSide side, const std::vector<BatchCard>& cards,
                      std::unique_ptr<PRINT_SURFACE> surface, const BatchProgress& progress) {
    const auto problem = side == CardSide::Address ? checkAddressAdjustments(form.PROFILE_REC)
                                                   : checkMessageAdjustments(form.PROFILE_REC);
    if (refusePrint(platform.dialogs(), problem) || cards.empty())
        return BatchOutcome::Refused;
    FormCopy copy(platform, form);
    // Asked once, before the print dialog, never card by card.
    std::vector<CardReasons> reasons;
    for (const BatchCard& card : cards)
        reasons.push_back(cardReasons(copy, card, side));
    if (const auto question = batchQuestion(reasons))
        if (platform.dialogs().messageBox(sj("まとめて印刷"), *question, Buttons::YesNoDefaultNo, Icon::Information) !=
            Answer::Yes)
            return BatchOutcome::Cancelled;
    if (!surface->choosePrinter())
        return BatchOutcome::Cancelled;
    const Date today = platform.today();
    std::vector<PrintSide> sides;
    std::vector<std::string> records;
    sides.reserve(cards.size());
    const int total = static_cast<int>(cards.size());
    for (int i = 0; i < total; ++i) {
        sides.push_back(composeCard(copy, cards[i], side));
        if (side == CardSide::Message) {
            const MainForm& f = copy.form();
            records.push_back(historyRecord(today, {f.JUSYOEDIT.text(), f.J1EDIT.text(), f.J2EDIT.text(),
                                                    f.J3EDIT.text(), f.EDIT7.text(), f.EDIT8.text()}));
        }
        if (progress && !progress(i + 1, total))
            return BatchOutcome::Cancelled; // the surface is dropped unprinted
    }
    std::string notice;
    platform.setPointer(Pointer::Hourglass);
    printSides(*surface, sides);
    notice = surface->notice();
    surface.reset();
    platform.setPointer(Pointer::Arrow);
    if (!records.empty()) {
        const std::filesystem::path rireki = form.folder() / "RIREKI";
        std::unordered_set<std::string> already;
        std::error_code ec;
        if (std::filesystem::exists(rireki, ec))
            for (const HistoryRow& r : readHistory(readWholeFile(rireki)))
                if (r.record)
                    already.insert(r.date + "," + r.organiser + "," + r.prize + "," + r.answer + "\r\n");
        std::string append;
        for (const std::string& record : records)
            if (already.insert(record).second)
                append += record;
        platform.setPointer(Pointer::Hourglass);
        if (!append.empty())
            appendRecord(rireki, append);
        platform.setPointer(Pointer::Arrow);
    }
    if (!notice.empty())
        platform.dialogs().messageBox(sj("印刷"), notice, Buttons::Ok, Icon::Information);
    return BatchOutcome::Printed;
}

} // namespace penko
