// The text analysis and the item sets applied to the form: SETTEI, and the
// item-set selection that start-up, the reset and TEXT6 share.
#include "common/codec.h"
#include "entry/form_entry.h"
#include "shell/main_form.h"

namespace penko {

void MainForm::SETTEI() {
    static const std::string caption = sj("記入事項");
    const SetteiResult r = analyseEntry(EDIT10.text());
    const FormState before = formState();
    FormState after = before;
    applyAnalysis(after, r);
    writeForm(before, after);
    if (r.message)
        m_platform.dialogs().messageBox(caption, *r.message, Buttons::Ok, Icon::Information);
}

void MainForm::selectItemSet(std::string_view code) {
    const FormState before = formState();
    FormState after = before;
    penko::selectItemSet(after, code);
    writeForm(before, after);
}

} // namespace penko
