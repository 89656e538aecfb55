// Automatic form filling: the competition side of the form back to its
// starting state, then the entry handed to the text analysis.
#include "common/codec.h"
#include "entry/form_entry.h"
#include "shell/main_form.h"

namespace penko {

void MainForm::JIDOUSAKUSEI() {
    static const std::string caption = sj("記入事項");
    EDIT10.setText("");
    EDIT10.setText(MEDIT.text());
    FormState before = formState();
    clearEntryFields();
    before.YUBINEDIT = before.JUSYOEDIT = before.J1EDIT = before.J2EDIT = before.J3EDIT = before.EDIT7 = before.EDIT8 =
        before.EDIT9 = "";
    FormState after = before;
    const std::optional<std::string> said = fillFromEntry(after, EDIT10.text());
    after.MEDIT = before.MEDIT; // analysed from EDIT10; MEDIT keeps its own bytes
    writeForm(before, after);
    if (said)
        m_platform.dialogs().messageBox(caption, *said, Buttons::Ok, Icon::Information);
}

} // namespace penko
