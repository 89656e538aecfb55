// TEMPORARY: placeholders until printing lands.
#include "shell/main_form.h"
namespace penko {
void MainForm::BUTTON8_ON() {}
void MainForm::BUTTON9_ON() {}
void MainForm::appendHistory() {}
} // namespace penko
