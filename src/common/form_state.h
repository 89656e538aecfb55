#pragma once
// The form's values as the procedures work on them: read from the controls
// once, handed to the plain functions of the subsystems, written back. The
// batch composes its cards from such values alone.
#include <string>

#include "common/globals.h"

namespace penko {

struct FormState {
    // The eight entry fields, in the form's order.
    std::string YUBINEDIT;                         // the organiser's postal code
    std::string JUSYOEDIT, J1EDIT, J2EDIT, J3EDIT; // address lines 1 to 4
    std::string EDIT7;                             // the desired prize
    std::string EDIT8;                             // the answer or the work
    std::string EDIT9;                             // remarks
    std::string ITEM_SET{kItemSetStandard};
    std::string ANSWER_KIND{kAnswerKindAnswer};
    std::string TEXT4; // 答 or 作品, as ANSWER_KIND was last toggled
    std::string TEXT5; // the item set's particulars
    std::string MEDIT; // the competition text, where the deadline is read
    bool operator==(const FormState&) const = default;
};

} // namespace penko
