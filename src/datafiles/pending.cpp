// TEMPORARY: placeholders until the data-file loaders land.
#include "shell/main_form.h"
namespace penko {
void MainForm::BUTTON1_ON() {}
void MainForm::BUTTON10_ON() {}
void MainForm::BUTTON11_ON() {}
void MainForm::BUTTON15_ON() {}
void MainForm::JIDOUSAKUSEI() {}
bool MainForm::chooseAndReadDataFile(const std::string&, std::string&) { return false; }
} // namespace penko
