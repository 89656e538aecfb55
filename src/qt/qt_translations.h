#pragma once
// Qt's own texts (dialog buttons, the file and print dialogs) in Japanese,
// since every other word of the program is Japanese.
#include <QCoreApplication>
#include <QTranslator>
#include <memory>

namespace penko {

// The texts Qt's Japanese file lacks (the print dialog's "Pages", the
// "Advanced" tab, the file dialog's "Folder"), translated here. Installed
// after qtbase_ja, so it is asked first, and it answers only those texts.
class PenkoQtTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override;
    bool isEmpty() const override { return false; }
};

// The translators installed on the application, removed when destroyed.
struct JapaneseQtTexts {
    std::unique_ptr<QTranslator> qtbase;
    std::unique_ptr<PenkoQtTranslator> penko;
};

// Installs Qt's Japanese translation and ours after it on the application,
// whatever the desktop's locale, and makes Japanese the default QLocale, so
// that the dialogs write dates and sizes the Japanese way. Returns null when
// the system has no qtbase_ja: then the dialogs stay in English (with
// Japanese dates) and nothing is said.
std::unique_ptr<JapaneseQtTexts> installJapaneseQtTranslation();

} // namespace penko
