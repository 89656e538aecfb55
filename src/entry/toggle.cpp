/*
 * Flips ANSWER_KIND and sets TEXT4 to match.
 */
#include "common/codec.h"
#include "shell/main_form.h"

namespace penko {

void MainForm::BUTTON14_ON() {
    static const std::string answer = sj("答"), work = sj("作品");
    if (ANSWER_KIND == "1") {
        ANSWER_KIND = "2";
        TEXT4.setText(work);
    } else {
        // Any kind other than "1" becomes "1", not just "2".
        ANSWER_KIND = "1";
        TEXT4.setText(answer);
    }
}

} // namespace penko
