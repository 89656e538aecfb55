// The form's values in and out: every procedure reads the controls into one
// FormState, leaves the work to plain functions, and writes back what changed.
#include "shell/main_form.h"

namespace penko {

FormState MainForm::formState() const {
    return {YUBINEDIT.text(), JUSYOEDIT.text(), J1EDIT.text(), J2EDIT.text(), J3EDIT.text(), EDIT7.text(), EDIT8.text(),
            EDIT9.text(),     ITEM_SET,         ANSWER_KIND,   TEXT4.text(),  TEXT5.text(),  MEDIT.text()};
}

void MainForm::writeForm(const FormState& before, const FormState& after) {
    // Only what changed is set, so a field the user is editing keeps its
    // caret and its undo.
    const std::pair<std::string FormState::*, Control*> controls[] = {
        {&FormState::YUBINEDIT, &YUBINEDIT}, {&FormState::JUSYOEDIT, &JUSYOEDIT}, {&FormState::J1EDIT, &J1EDIT},
        {&FormState::J2EDIT, &J2EDIT},       {&FormState::J3EDIT, &J3EDIT},       {&FormState::EDIT7, &EDIT7},
        {&FormState::EDIT8, &EDIT8},         {&FormState::EDIT9, &EDIT9},         {&FormState::TEXT4, &TEXT4},
        {&FormState::TEXT5, &TEXT5},         {&FormState::MEDIT, &MEDIT},
    };
    for (const auto& [field, control] : controls)
        if (before.*field != after.*field)
            control->setText(after.*field);
    ITEM_SET = after.ITEM_SET;
    ANSWER_KIND = after.ANSWER_KIND;
}

} // namespace penko
