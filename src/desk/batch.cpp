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
    return cards;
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
    if (!surface->choosePrinter())
        return BatchOutcome::Cancelled;
    FormCopy copy(platform, form);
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
        const HistoryFile history = HistoryFile::load(rireki);
        for (size_t i = 0; i < history.size(); ++i)
            if (history.isRecord(i)) {
                const HistoryRow r = history.row(i);
                already.insert(r.date + "," + r.organiser + "," + r.prize + "," + r.answer + "\r\n");
            }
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
