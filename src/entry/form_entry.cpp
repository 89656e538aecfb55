/*
 * Changes a FormState in place: filling an entry first resets the item set, the answer kind and
 * the eight fields, then lays the analysis over them. The reset must come first, because the
 * analysis leaves alone what it found nothing for and its toggles start from the current kind.
 */
#include "entry/form_entry.h"

#include "common/codec.h"
#include "entry/item_set.h"

namespace penko {

void selectItemSet(FormState& form, std::string_view code) {
    form.ITEM_SET = code;
    // The code must be "1" to "5": for others itemSetTexts returns nullptr, which is dereferenced
    // here.
    form.TEXT5 = itemSetTexts(code)->label;
}

void toggleAnswerKind(FormState& form) {
    static const std::string answer = sj("答"), work = sj("作品");
    if (form.ANSWER_KIND == kAnswerKindAnswer) {
        form.ANSWER_KIND = kAnswerKindWork;
        form.TEXT4 = work;
    } else {
        form.ANSWER_KIND = kAnswerKindAnswer;
        form.TEXT4 = answer;
    }
}

void applyAnalysis(FormState& form, const SetteiResult& r) {
    const std::pair<const std::optional<std::string>&, std::string&> fields[] = {
        {r.YUBINEDIT, form.YUBINEDIT}, {r.JUSYOEDIT, form.JUSYOEDIT}, {r.J1EDIT, form.J1EDIT}, {r.J2EDIT, form.J2EDIT},
        {r.J3EDIT, form.J3EDIT},       {r.EDIT7, form.EDIT7},         {r.EDIT8, form.EDIT8},   {r.EDIT9, form.EDIT9},
    };
    for (const auto& [value, field] : fields)
        if (value)
            field = *value;
    // Only parity matters: from answer, two toggles end in answer again, three in work.
    for (int i = 0; i < r.answerToggles; ++i)
        toggleAnswerKind(form);
    if (r.ITEM_SET) {
        form.ITEM_SET = *r.ITEM_SET;
        form.TEXT5 = *r.TEXT5;
    }
}

std::optional<std::string> fillFromEntry(FormState& form, const std::string& entry) {
    form.MEDIT = entry;
    selectItemSet(form, kItemSetStandard);
    // From work mode too, the toggle lands in answer mode with "答" shown.
    form.ANSWER_KIND = kAnswerKindWork;
    toggleAnswerKind(form);
    for (std::string* field : {&form.YUBINEDIT, &form.JUSYOEDIT, &form.J1EDIT, &form.J2EDIT, &form.J3EDIT, &form.EDIT7,
                               &form.EDIT8, &form.EDIT9})
        field->clear();
    // The fields are already cleared, so an empty entry leaves them blank and gives no message.
    if (entry.empty())
        return std::nullopt;
    const SetteiResult r = analyseEntry(entry);
    applyAnalysis(form, r);
    return r.message;
}

} // namespace penko
