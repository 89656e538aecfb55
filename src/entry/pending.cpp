// TEMPORARY: placeholders until the text analysis and label actions land.
#include "shell/main_form.h"
namespace penko {
void MainForm::SETTEI() {}
void MainForm::TEXT1_CLICK() {}
void MainForm::TEXT3_CLICK() {}
void MainForm::TEXT4_CLICK() {}
void MainForm::TEXT6_CLICK() {}
void MainForm::TEXT7_CLICK() {}
void MainForm::TEXT8_CLICK() {}
void MainForm::TEXT9_CLICK() {}
void MainForm::TEXT10_CLICK() {}
void MainForm::TEXT11_CLICK() {}
void MainForm::pasteSelectionInto(Control&) {}
} // namespace penko
