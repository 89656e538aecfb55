#pragma once
// Printing in one go: the ticked entries' cards of one side as one job
// "PENKO", one page per card, each composed from its values by the functions
// the print buttons use, through the buttons' own print frame; then, for the
// message side, one history record per card.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desk/card_form.h"
#include "printing/side_lines.h"

namespace penko {

struct BatchCard {
    std::string entryText; // as 次ﾃﾞｰﾀ puts it into MEDIT
    EntryFill fill;
    int number = 0; // its place in the order, as "N 枚目から" counts; set by batchOrder
};

// The cards in the order they print: reversed when asked, from card `from`
// (1-based, of that order) on, each numbered by its place in that order.
std::vector<BatchCard> batchOrder(std::vector<BatchCard> cards, bool reversed, int from);

// What the side's button would ask about one card: its reasons, and the
// addressee it is for.
struct CardReasons {
    int number = 0;
    std::string addressee;
    std::vector<std::string> reasons;
};
CardReasons cardReasons(const CardContext& context, const BatchCard& card, CardSide side);
// The one question before a batch, naming every card with a reason (at most
// kBatchQuestionLines of them, then how many more); nothing when no card has one.
inline constexpr size_t kBatchQuestionLines = 10;
std::optional<std::string> batchQuestion(const std::vector<CardReasons>& cards);

// Each card's side; profile's adjustments must have passed their check.
PrintSide composeCard(const BatchCard& card, CardSide side, const PROFILE_REC_T& profile,
                      const AddressWriting& writing = {});
// The record 裏印字 would write for the card's form.
std::string cardRecord(const BatchCard& card, const Date& today);

// Called after each card is composed with how many are done; false cancels.
using BatchProgress = std::function<bool(int done, int total)>;

enum class BatchOutcome { Printed, Refused, Cancelled };

// The whole batch with the window form's profile and reasons: the
// adjustments' refusal as the button shows it, the one question
// "まとめて印刷" when a card has a reason its side's button would ask (No
// prints nothing), the print dialog once, the cards composed and printed as
// one job, the notice, then the records (message side only) appended to
// RIREKI in folder, in order, once the job is known to print (the
// platform's afterPrint); a record already in RIREKI (a card printed again
// the same day) is not appended a second time. A cancelled dialog or
// progress prints nothing and writes nothing; a failed job writes no record.
BatchOutcome runBatch(Platform& platform, const CardContext& context, const std::filesystem::path& folder,
                      CardSide side, const std::vector<BatchCard>& cards, std::unique_ptr<PRINT_SURFACE> surface,
                      const BatchProgress& progress = {});

} // namespace penko
