#pragma once
// FormState values from the few fields a plain function reads, in the form's
// order, for tables of cases.
#include <string>

#include "common/form_state.h"

namespace penko::test {

inline FormState organiserForm(std::string code, std::string addr1 = {}, std::string addr2 = {}, std::string addr3 = {},
                               std::string addr4 = {}) {
    FormState f;
    f.YUBINEDIT = std::move(code);
    f.JUSYOEDIT = std::move(addr1);
    f.J1EDIT = std::move(addr2);
    f.J2EDIT = std::move(addr3);
    f.J3EDIT = std::move(addr4);
    return f;
}

// The message side's fields: EDIT7 to EDIT9, ITEM_SET and ANSWER_KIND.
struct MessageFields {
    std::string EDIT7, EDIT8, EDIT9;
    std::string ITEM_SET{kItemSetStandard}, ANSWER_KIND{kAnswerKindAnswer};
    operator FormState() const {
        FormState f;
        f.EDIT7 = EDIT7;
        f.EDIT8 = EDIT8;
        f.EDIT9 = EDIT9;
        f.ITEM_SET = ITEM_SET;
        f.ANSWER_KIND = ANSWER_KIND;
        return f;
    }
};

// The history record's fields: the four address lines, EDIT7 and EDIT8.
struct HistoryFields {
    std::string JUSYOEDIT, J1EDIT, J2EDIT, J3EDIT, EDIT7, EDIT8;
    operator FormState() const {
        FormState f;
        f.JUSYOEDIT = JUSYOEDIT;
        f.J1EDIT = J1EDIT;
        f.J2EDIT = J2EDIT;
        f.J3EDIT = J3EDIT;
        f.EDIT7 = EDIT7;
        f.EDIT8 = EDIT8;
        return f;
    }
};

} // namespace penko::test
