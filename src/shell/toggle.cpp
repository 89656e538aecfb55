/*
 * Hands writeForm the form's state both before and after toggleAnswerKind changed a copy.
 */
#include "entry/form_entry.h"
#include "shell/main_form.h"

namespace penko {

void MainForm::BUTTON14_ON() {
    const FormState before = formState();
    FormState after = before;
    toggleAnswerKind(after);
    writeForm(before, after);
}

} // namespace penko
