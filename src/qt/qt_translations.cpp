/*
 * Puts Qt's own texts into Japanese through two translators and sets the default locale.
 */
#include "qt/qt_translations.h"

#include <QLibraryInfo>
#include <QLocale>

namespace penko {

// The caller must keep the result while dialogs are in use: a destroyed QTranslator takes itself
// off the application.
std::unique_ptr<JapaneseQtTexts> installJapaneseQtTranslation() {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto texts = std::make_unique<JapaneseQtTexts>();
    texts->qtbase = std::make_unique<QTranslator>();
    if (!texts->qtbase->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(texts->qtbase.get());
    texts->penko = std::make_unique<PenkoQtTranslator>();
    QCoreApplication::installTranslator(texts->penko.get());
    return texts;
}

} // namespace penko
