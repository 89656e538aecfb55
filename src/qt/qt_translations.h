#pragma once
// Qt's own texts (dialog buttons, the file and print dialogs) in Japanese,
// since every other word of the program is Japanese.
#include <QCoreApplication>
#include <QTranslator>
#include <memory>

namespace penko {

// Installs Qt's Japanese translation on the application whatever the
// desktop's locale. Returns the installed translator (removed from the
// application when destroyed), or null when the system has no such file:
// then the dialogs stay in English and nothing is said.
std::unique_ptr<QTranslator> installJapaneseQtTranslation();

} // namespace penko
