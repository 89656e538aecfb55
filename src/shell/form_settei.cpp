// The text analysis and the item sets applied to the form: SETTEI, and the
// item-set selection that start-up, the reset, the filling and TEXT6 share.
#include "common/codec.h"
#include "entry/item_set.h"
#include "entry/settei.h"
#include "shell/main_form.h"

namespace penko {

void MainForm::SETTEI() {
    static const std::string caption = sj("記入事項");
    const SetteiResult r = analyseEntry(EDIT10.text());
    const std::pair<const std::optional<std::string>&, Control&> fields[] = {
        {r.YUBINEDIT, YUBINEDIT}, {r.JUSYOEDIT, JUSYOEDIT}, {r.J1EDIT, J1EDIT}, {r.J2EDIT, J2EDIT},
        {r.J3EDIT, J3EDIT},       {r.EDIT7, EDIT7},         {r.EDIT8, EDIT8},   {r.EDIT9, EDIT9},
    };
    for (const auto& [value, control] : fields)
        if (value)
            control.setText(*value);
    for (int i = 0; i < r.answerToggles; ++i)
        BUTTON14_ON();
    if (r.ITEM_SET) {
        ITEM_SET = *r.ITEM_SET;
        TEXT5.setText(*r.TEXT5);
    }
    if (r.message)
        m_platform.dialogs().messageBox(caption, *r.message, Buttons::Ok, Icon::Information);
}

void MainForm::selectItemSet(std::string_view code) {
    ITEM_SET = code;
    TEXT5.setText(itemSetTexts(code)->label);
}

} // namespace penko
