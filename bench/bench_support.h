#pragma once
// What several benchmarks start from.
#include "common/file_io.h"
#include "common/form_state.h"
#include "profile/profile.h"

namespace penko {

// The profile shipped in examples/p.CFG.
inline PROFILE_REC_T examplesProfile() {
    size_t items = 0;
    return readProfileItems(readWholeFile(PENKO_SOURCE_DIR "/examples/p.CFG"), items);
}

// The organiser's postal code and address lines, the rest empty.
inline FormState organiserForm(std::string code, std::string addr1, std::string addr2, std::string addr3) {
    FormState f;
    f.YUBINEDIT = std::move(code);
    f.JUSYOEDIT = std::move(addr1);
    f.J1EDIT = std::move(addr2);
    f.J2EDIT = std::move(addr3);
    return f;
}

// The message side's fields, the rest empty.
inline FormState messageForm(std::string edit7, std::string edit8, std::string edit9, std::string itemSet,
                             std::string answerKind) {
    FormState f;
    f.EDIT7 = std::move(edit7);
    f.EDIT8 = std::move(edit8);
    f.EDIT9 = std::move(edit9);
    f.ITEM_SET = std::move(itemSet);
    f.ANSWER_KIND = std::move(answerKind);
    return f;
}

} // namespace penko
