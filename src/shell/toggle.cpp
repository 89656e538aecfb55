#include "common/codec.h"
#include "shell/main_form.h"

namespace penko {

void MainForm::BUTTON14_ON() {
    static const std::string answer = sj("答"), work = sj("作品");
    if (ANSWER_KIND == kAnswerKindAnswer) {
        ANSWER_KIND = kAnswerKindWork;
        TEXT4.setText(work);
    } else {
        // Any other value, not only work, turns into answer.
        ANSWER_KIND = kAnswerKindAnswer;
        TEXT4.setText(answer);
    }
}

} // namespace penko
