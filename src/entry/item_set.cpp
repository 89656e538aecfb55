/*
 * Serves the labels of the five item sets from a table built on the first call and shared by later
 * ones.
 */
#include "entry/item_set.h"

#include <array>

#include "common/codec.h"

namespace penko {

const ItemSetTexts* itemSetTexts(std::string_view code) {
    static const std::array<ItemSetTexts, 5> sets = [] {
        const char* labels[] = {"住所.氏名.年令.職業.電話", "住所.氏名.年令.職業.電話.性別",
                                "住所.氏名.年令.職業.電話.性別.国籍", "住所.氏名.年令.電話", "住所.氏名.電話"};
        std::array<ItemSetTexts, 5> out;
        for (size_t i = 0; i < out.size(); ++i) {
            out[i].label = sj(labels[i]);
            out[i].item = out[i].label + ".";
        }
        return out;
    }();
    // The size test comes first, so code[0] is not read from an empty view; "3" gives index 2.
    if (code.size() != 1 || code[0] < '1' || code[0] > '5')
        return nullptr;
    return &sets[static_cast<size_t>(code[0] - '1')];
}

} // namespace penko
