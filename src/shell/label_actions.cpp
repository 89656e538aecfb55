// The item-set box and the labels that lift a selection of MEDIT into a field.
#include "common/codec.h"
#include "common/sjis.h"
#include "shell/main_form.h"

namespace penko {

void MainForm::TEXT6_CLICK() {
    static const std::string title = sj("☆記載事項☆　1=標準（住,名,年,職,電）");
    // "-" before 職 is the hyphen-minus, "ｰ" before 職・年 the half-width prolonged-sound mark.
    static const std::string prompt = sj("2=+性,3=+性・国籍,4=-職、5=ｰ職・年");
    static const std::string fullWidthDigits[5] = {sj("１"), sj("２"), sj("３"), sj("４"), sj("５")};

    const std::string typed = m_platform.dialogs().inputBox(title, prompt, fullWidthDigits[0]);
    for (char d = '1'; d <= '5'; ++d) {
        const std::string digit(1, d);
        if (typed == fullWidthDigits[d - '1'] || typed == digit) {
            selectItemSet(digit);
            return;
        }
    }
    // Anything else, Cancel included, changes nothing.
}

// With nothing selected in MEDIT the copy does nothing, so the label pastes
// whatever the clipboard already held.
void MainForm::pasteSelectionInto(Control& target) {
    MEDIT.copySelection();
    target.paste();
}

// The postal code replaces the whole field and arrives in full width, as the
// address side reads it digit by digit. A line break selected with it turns
// into "■■", like every other byte without a full-width form.
void MainForm::TEXT1_CLICK() {
    MEDIT.copySelection();
    YUBINEDIT.setText(toFullWidth(m_platform.clipboard().text()));
}

void MainForm::TEXT8_CLICK() { pasteSelectionInto(JUSYOEDIT); }
void MainForm::TEXT9_CLICK() { pasteSelectionInto(J1EDIT); }
void MainForm::TEXT10_CLICK() { pasteSelectionInto(J2EDIT); }
void MainForm::TEXT11_CLICK() { pasteSelectionInto(J3EDIT); }
void MainForm::TEXT4_CLICK() { pasteSelectionInto(EDIT8); }
void MainForm::TEXT3_CLICK() { pasteSelectionInto(EDIT7); }
void MainForm::TEXT7_CLICK() { pasteSelectionInto(EDIT9); }

} // namespace penko
