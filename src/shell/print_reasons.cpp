// The form's reasons to ask before a print, and the one question that names
// them all.
#include "common/codec.h"
#include "postal/postal_dictionary.h"
#include "printing/print_question.h"
#include "shell/main_form.h"

namespace penko {

// The postal index and date go in as callbacks on this form, fetched when called and not here, so
// the context must not outlive the form.
PrintReasonContext MainForm::reasonContext() {
    PrintReasonContext c{m_platform.printTarget(), m_platform.today(), m_platform.deliveryDays(), {}, {}};
    c.postalIndex = [this] { return postalIndex(); };
    c.postalDate = [this] { return m_postal->date(); };
    return c;
}

// Composes the side with the same arguments as the print itself, so the reasons are judged on the
// lines that would be printed.
std::vector<std::string> MainForm::printReasons(CardSide side, const FormState& form) {
    return penko::printReasons(side, form, sideLines(side, form, PROFILE_REC, addressWriting()), reasonContext());
}

std::vector<std::string> MainForm::printReasons(CardSide side) { return printReasons(side, formState()); }

// Without a question the print goes ahead unasked; otherwise nothing but Yes lets it through.
bool MainForm::confirmPrint(CardSide side, const FormState& form) {
    const auto question = printQuestion(printReasons(side, form));
    if (!question)
        return true;
    const std::string caption = side == CardSide::Address ? sj("表印字") : sj("裏印字");
    return m_platform.dialogs().messageBox(caption, *question, Buttons::YesNoDefaultNo, Icon::Information) ==
           Answer::Yes;
}

} // namespace penko
