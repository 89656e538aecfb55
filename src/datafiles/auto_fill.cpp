// Automatic form filling: the competition side of the form back to its
// starting state, then the entry handed to the text analysis.
#include "entry/item_set.h"
#include "shell/main_form.h"

namespace penko {

void MainForm::JIDOUSAKUSEI() {
    EDIT10.setText("");
    EDIT10.setText(MEDIT.text());
    const std::string entry = EDIT10.text();
    ITEM_SET = "1";
    TEXT5.setText(itemSetTexts("1")->label);
    // From work mode too, the toggle lands in answer mode with "答" shown.
    ANSWER_KIND = "2";
    BUTTON14_ON();
    clearEntryFields();
    if (!entry.empty())
        SETTEI();
}

} // namespace penko
