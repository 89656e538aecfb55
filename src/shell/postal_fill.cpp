// The two fills from the postal dictionary: the address from the code, and
// the code from the address. Each touches only its own fields, as one step
// that ctrl+z in the field takes back.
#include "common/codec.h"
#include "postal/postal_dictionary.h"
#include "postal/postal_form.h"
#include "postal/postal_text.h"
#include "shell/main_form.h"

namespace penko {

namespace {

// Lists at most ten problems, one per line, and gives the rest as a count: 13 problems make ten
// lines and then "ほか 3 件".
std::string problemsNotice(const std::vector<postal::Problem>& problems) {
    std::string text = sj("郵便番号辞書に読めないところがありました。読めた分で確かめます。");
    const size_t shown = std::min<size_t>(problems.size(), 10);
    for (size_t i = 0; i < shown; ++i) {
        const postal::Problem& p = problems[i];
        std::string line = p.file;
        // A line number of 0 is left out, so such a problem shows the file name alone.
        if (p.line)
            line += " " + std::to_string(p.line) + "行目";
        // The pieces are joined as UTF-8 and converted in one go, because text already holds what
        // sj() converted.
        text += "\r\n" + codec::fromUtf8(line + ": " + p.what);
    }
    if (problems.size() > shown)
        text += "\r\n" + sj("ほか " + std::to_string(problems.size() - shown) + " 件");
    return text;
}

std::string noDictionaryText() {
    return sj("郵便番号辞書がありません。Debian のパッケージ skkdic-extra を入れるか、「郵便番号辞書…」で日本郵便の "
              "utf_all.csv、KEN_ALL.CSV、JIGYOSYO.CSV（zip のままでも）を取り込んでください。");
}

// The order matters: the postal code first, then the four address lines from top to bottom.
postal::OrganiserFields organiserFields(const FormState& f) {
    return {f.YUBINEDIT, f.JUSYOEDIT, f.J1EDIT, f.J2EDIT, f.J3EDIT};
}

} // namespace

std::shared_ptr<const postal::Index> MainForm::postalIndex() {
    if (!m_postal)
        return nullptr;
    // The index is asked for before the problems are taken, so that those met while building it
    // are in this notice. They do not stop the caller, which still gets the index.
    auto index = m_postal->index();
    const auto problems = m_postal->takeNewProblems();
    if (!problems.empty())
        m_platform.dialogs().messageBox(sj("郵便番号辞書"), problemsNotice(problems), Buttons::Ok, Icon::Information);
    return index;
}

// Each way out before the end comes ahead of the first editText, so a refusal or a cancelled list
// leaves the fields as they were.
void MainForm::addressFromCode() {
    const std::string caption = sj("郵便番号から住所を入れる");
    Dialogs& dialogs = m_platform.dialogs();
    const auto index = postalIndex();
    if (!index) {
        dialogs.messageBox(caption, noDictionaryText(), Buttons::Ok, Icon::Information);
        return;
    }
    const std::string field = YUBINEDIT.text();
    const auto code = postal::sevenDigits(field);
    if (!code) {
        dialogs.messageBox(caption, postal::notSevenDigitsText(field), Buttons::Ok, Icon::Information);
        return;
    }
    const std::vector<postal::AddressChoice> choices = postal::addressChoices(*index, *code);
    if (choices.empty()) {
        // m_postal can be used without a check here: postalIndex() returns null when it is not
        // set, and that case has already returned.
        dialogs.messageBox(caption, postal::unknownCodeText(*code, m_postal->date()), Buttons::Ok, Icon::Information);
        return;
    }
    // Stays 0 when no list is shown, which picks the only choice there is.
    size_t chosen = 0;
    bool withName = false;
    const bool anyBusiness = std::any_of(choices.begin(), choices.end(), [](const auto& c) { return c.business; });
    // One area alone goes in at once; a business always shows the list, for
    // its tick box.
    if (choices.size() > 1 || anyBusiness) {
        std::vector<std::string> items;
        for (const auto& c : choices)
            items.push_back(c.label);
        const auto answer =
            dialogs.chooseItem(caption, sj("郵便番号 " + postal::codeText(*code) + " の住所を選んでください。"), items,
                               anyBusiness ? sj("会社名も入れる") : std::string(), withName);
        // The items were added in the order of choices, so the answer indexes choices directly;
        // the range check keeps that access within bounds.
        if (!answer || *answer >= choices.size())
            return;
        chosen = *answer;
    }
    const postal::AddressChoice& c = choices[chosen];
    JUSYOEDIT.editText(c.address);
    // In a list that mixes areas and businesses, the tick counts only if a business was picked;
    // otherwise J1EDIT keeps its text.
    if (c.business && withName)
        J1EDIT.editText(c.name);
}

void MainForm::codeFromAddress() {
    const std::string caption = sj("住所から郵便番号を入れる");
    Dialogs& dialogs = m_platform.dialogs();
    const auto index = postalIndex();
    if (!index) {
        dialogs.messageBox(caption, noDictionaryText(), Buttons::Ok, Icon::Information);
        return;
    }
    const FormState form = formState();
    const std::vector<postal::CodeChoice> choices = postal::codeChoices(*index, organiserFields(form));
    if (choices.empty()) {
        dialogs.messageBox(caption, postal::noCodeForAddressText(form.JUSYOEDIT, m_postal->date()), Buttons::Ok,
                           Icon::Information);
        return;
    }
    size_t chosen = 0;
    if (choices.size() > 1) {
        std::vector<std::string> items;
        for (const auto& c : choices)
            items.push_back(c.label);
        // chooseItem takes a variable for the tick box; this list offers none, so the value is not
        // read afterwards.
        bool unused = false;
        const auto answer = dialogs.chooseItem(caption, sj("住所に合う郵便番号を選んでください。"), items, {}, unused);
        if (!answer || *answer >= choices.size())
            return;
        chosen = *answer;
    }
    YUBINEDIT.editText(postal::fullWidthCode(choices[chosen].code));
}

} // namespace penko
