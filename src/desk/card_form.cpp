/*
 * Fills a fresh form from the entry text first and the typed values second, so a non-empty typed
 * value replaces the analysed one.
 */
#include "desk/card_form.h"

#include "entry/form_entry.h"

namespace penko {

CardForm cardForm(const std::string& entryText, const EntryFill& fill) {
    CardForm card;
    card.said = fillFromEntry(card.form, entryText);
    if (!fill.prize.empty())
        card.form.EDIT7 = fill.prize;
    if (!fill.comment.empty())
        card.form.EDIT9 = fill.comment;
    if (!fill.answer.empty())
        card.form.EDIT8 = fill.answer;
    return card;
}

} // namespace penko
