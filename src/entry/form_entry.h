#pragma once
// The entry side of the form as plain values: the item set, the answer/work
// toggle, an analysed entry applied, and a whole entry filled in as
// JIDOUSAKUSEI fills it.
#include <optional>
#include <string>
#include <string_view>

#include "common/form_state.h"
#include "entry/settei.h"

namespace penko {

// ITEM_SET to the set "1".."5" and TEXT5 to its label.
void selectItemSet(FormState& form, std::string_view code);

// 答 to 作品 and back; any other ANSWER_KIND, not only work, turns into answer.
void toggleAnswerKind(FormState& form);

// The analysis' fields, toggles and item set on the form; fields it names
// nothing for keep their text.
void applyAnalysis(FormState& form, const SetteiResult& result);

// The entry in MEDIT, the item set and the answer kind back to their start,
// the eight fields empty, then the entry analysed (an entry of empty lines
// only is not empty text, so it is analysed too). Returns what the analysis
// says in its box.
std::optional<std::string> fillFromEntry(FormState& form, const std::string& entry);

} // namespace penko
