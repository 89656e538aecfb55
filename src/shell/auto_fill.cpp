// Automatic form filling: the competition side of the form back to its
// starting state, then the entry handed to the text analysis.
#include "shell/main_form.h"

namespace penko {

void MainForm::JIDOUSAKUSEI() {
    EDIT10.setText("");
    EDIT10.setText(MEDIT.text());
    const std::string entry = EDIT10.text();
    selectItemSet(kItemSetStandard);
    // From work mode too, the toggle lands in answer mode with "答" shown.
    ANSWER_KIND = kAnswerKindWork;
    BUTTON14_ON();
    clearEntryFields();
    // An entry of empty lines only is not empty text, so it is analysed too.
    if (!entry.empty())
        SETTEI();
}

} // namespace penko
