#pragma once
// The desk's cards as values: an entry of the full-auto file filled in as
// 次ﾃﾞｰﾀ and JIDOUSAKUSEI fill the form, with what the user typed into the
// list, never touching the window's form, its globals or FILE_NAME.
#include <optional>
#include <string>

#include "common/form_state.h"
#include "printing/print_question.h"
#include "profile/profile.h"

namespace penko {

// What the user typed into the list for an entry: each, when not empty,
// goes into its field after JIDOUSAKUSEI.
struct EntryFill {
    std::string prize;   // EDIT7
    std::string comment; // EDIT9
    std::string answer;  // EDIT8
    bool empty() const { return prize.empty() && comment.empty() && answer.empty(); }
    bool operator==(const EntryFill&) const = default;
};

struct CardForm {
    FormState form;
    std::optional<std::string> said; // what the analysis said in its box ("…を記入してください。")
};

// The entry's card: the form filled from the entry, then the typed fill.
CardForm cardForm(const std::string& entryText, const EntryFill& fill);

// What the desk judges its cards with: the window form's profile and the
// context of the reasons before a print, taken once per list.
struct CardContext {
    PROFILE_REC_T profile;
    PrintReasonContext reasons;
    AddressWriting writing; // the address side across or down, as the window's form writes it
};

} // namespace penko
