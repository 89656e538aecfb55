#pragma once
// The five item sets: which of the sender's particulars the message side carries.
#include <string>
#include <string_view>

namespace penko {

struct ItemSetTexts {
    std::string label; // what TEXT5 shows for the set
    std::string item;  // the same with a final dot, as the text analysis joins it
};

// The texts of set "1".."5" (single-byte digit), or nullptr for anything else.
const ItemSetTexts* itemSetTexts(std::string_view code);

} // namespace penko
